#version 330 core
// Text: the glyph texture has one channel, the glyph's grey-level coverage,
// which becomes the alpha of the label's colour, so edges blend smoothly.

in vec2 UV;

uniform sampler2D Texture;
uniform vec4 color;

out vec4 FragmentColor;

void main()
{
    float coverage = texture(Texture, UV).r;
    FragmentColor = vec4(color.rgb, color.a * coverage);
}
