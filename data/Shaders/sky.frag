#version 330 core
// The cube map seen from its centre: the faces rt, lt, up, dn, ft, bk are
// +X, -X, +Y, -Y, +Z and -Z, in OpenGL's cube-map orientation.

in vec3 Direction;

uniform samplerCube Texture;

out vec4 FragmentColor;

void main()
{
    FragmentColor = vec4(texture(Texture, Direction).rgb, 1.0);
}
