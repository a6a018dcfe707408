/* Preloaded into the sanitizer build's simulator by the whole-program leak
 * test (tests/e2e/leaks.sh): dlclose does nothing, so every library loaded at
 * run time stays mapped until the leak check at exit.
 *
 * Without it, closing the display at shutdown unloads the OpenGL driver that
 * libGL opened. Blocks the driver still holds from its own globals then look
 * unreachable (their roots are unmapped) and are reported as leaks whose
 * allocating frames fall in no loaded module, so no suppression can name
 * them. Kept loaded, such blocks stay reachable, and the stacks of any real
 * leak symbolize. Our own code is never unloaded: this hides nothing of ours. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
