#version 330 core
// GUI images, tinted by their colour.

in vec2 UV;

uniform sampler2D Texture;
uniform vec4 color;

out vec4 FragmentColor;

void main()
{
    FragmentColor = texture(Texture, UV) * color;
}
