#ifndef LINDORA_FUZZ_FUZZSUPPORT_H
#define LINDORA_FUZZ_FUZZSUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzzer shares. The loaders read paths relative to the working
// directory, which is the data folder, so each fuzzer process works inside a
// private temporary one and never writes anywhere else.
namespace fuzz
{

// Called once from LLVMFuzzerInitialize. Makes the arguments that name files
// absolute (corpus folders, -artifact_prefix, -dict...), sends crash inputs
// to the folder the fuzzer was started in when no -artifact_prefix is given,
// then creates "<TMPDIR>/lindora-fuzz-XXXXXX/data" and enters it (the OpenGL
// driver's shader cache goes into that temporary folder too); the whole
// temporary folder is removed at a normal exit (after a crash libFuzzer ends
// the process at once, and it stays behind; run.sh removes it then). The loaders' log lines are dropped
// (they would cost more than the loading) unless LINDORA_FUZZ_LOG is set.
void initialize(int* argc, char*** argv);

// The temporary folder that holds the data folder; files placed beside
// "data" are outside it.
const std::string& tempRoot();

// Writes bytes to a file relative to the data folder, creating its folders.
void writeFile(const std::string& path, const uint8_t* data, size_t size);
void writeFile(const std::string& path, const std::string& text);

// Whether `path` (relative to the data folder) lies inside it once every
// link is followed; a path that does not exist is judged by its folders.
bool resolvesInside(const std::string& path);

// Reports a broken promise of the code under test and aborts, so that
// libFuzzer keeps the input.
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzz

#endif
