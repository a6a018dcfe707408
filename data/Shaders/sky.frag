#version 330 core
// The cube map seen from its centre. Its faces rt, lt, up, dn, ft, bk are
// OpenGL's +X, -X, +Y, -Y, +Z and -Z, and OpenGL lays a cube map's faces out
// as seen from inside a left-handed box: sampled along the world's own
// right-handed directions every face would show mirrored. Turning x round
// puts each face where a sky set means it, seen the right way round: "ft"
// ahead along +z, "rt" on its right-hand side at -x, "lt" at +x, "bk"
// behind, "up" and "dn" upright for a head tilted up or down from the front.

in vec3 Direction;

uniform samplerCube Texture;

out vec4 FragmentColor;

void main()
{
    FragmentColor = vec4(texture(Texture, vec3(-Direction.x, Direction.y, Direction.z)).rgb, 1.0);
}
