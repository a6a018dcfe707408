// Lights shared by every lit program. The block has the std140 layout so that
// it is laid out the same in every program: the renderer asks one program for
// the member offsets and fills one buffer that all of them read.
//
// The array sizes are the most lights of each kind drawn at once. The
// renderer finds them by asking the program for member offsets, so they can
// be changed here alone; lights beyond them are left out.
#define MAX_DIR_LIGHTS 4
#define MAX_POINT_LIGHTS 24
#define MAX_SPOT_LIGHTS 24

struct BaseLight
{
    vec3 Color;
    float AmbientIntensity;
    float DiffuseIntensity;
};

struct DirectionalLight
{
    BaseLight Base;
    vec3 Direction;  // the way the light travels, unit length
};

// Fall-off with distance d: 1 / (constant + linear d + exp d^2).
struct LightAttenuation
{
    float constant;
    float linear;
    float exp;
};

struct PointLight
{
    BaseLight Base;
    vec3 Position;
    LightAttenuation Attenuation;
};

struct SpotLight
{
    PointLight Base;
    vec3 Direction;
    float CutoffCos;  // cosine of the cone's half-angle
};

layout(std140) uniform LightsBlock
{
    DirectionalLight DirLights[MAX_DIR_LIGHTS];
    PointLight PointLights[MAX_POINT_LIGHTS];
    SpotLight SpotLights[MAX_SPOT_LIGHTS];
    int DirCount;
    int PointCount;
    int SpotCount;
} Lights;

uniform vec3 CameraPosition;
uniform float SpecularPower;

// Light gathered at one point, before the material colours are applied.
struct LightSum
{
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

// Material files hold the 3DS shininess times 255 (0 to 255). It sets the
// width of the highlight: from the broadest, exponent 1, at 0 to the
// tightest, exponent 128, at 255, one steady step per unit. Values past
// either end are held there. How strong the highlight is comes from the
// specular colour alone.
float specularExponent()
{
    return 1.0 + 127.0 * clamp(SpecularPower / 255.0, 0.0, 1.0);
}

void addLight(inout LightSum sum, BaseLight light, vec3 toLight, vec3 normal, vec3 toEye, float factor)
{
    sum.ambient += light.Color * light.AmbientIntensity * factor;
    float lambert = dot(normal, toLight);
    if (lambert <= 0.0)
        return;
    sum.diffuse += light.Color * light.DiffuseIntensity * lambert * factor;
    vec3 halfway = normalize(toLight + toEye);
    float highlight = pow(max(dot(normal, halfway), 0.0), specularExponent());
    sum.specular += light.Color * light.DiffuseIntensity * highlight * factor;
}

// How much of a point light reaches `position`; a light without any
// attenuation set reaches everywhere undiminished.
float attenuationFactor(LightAttenuation attenuation, float dist)
{
    float divisor = attenuation.constant + attenuation.linear * dist +
                    attenuation.exp * dist * dist;
    return divisor > 0.0 ? 1.0 / divisor : 1.0;
}

void addPointLight(inout LightSum sum, PointLight light, vec3 position, vec3 normal, vec3 toEye,
                   float factor)
{
    vec3 toLight = light.Position - position;
    float dist = length(toLight);
    toLight = dist > 0.0 ? toLight / dist : normal;
    addLight(sum, light.Base, toLight, normal, toEye, factor * attenuationFactor(light.Attenuation, dist));
}

// A spot light is a point light inside its cone, fading to nothing at the
// cone's edge instead of stopping hard.
void addSpotLight(inout LightSum sum, SpotLight light, vec3 position, vec3 normal, vec3 toEye)
{
    vec3 fromLight = position - light.Base.Position;
    float dist = length(fromLight);
    float spotCos = dist > 0.0 ? dot(fromLight / dist, normalize(light.Direction)) : 1.0;
    if (spotCos < light.CutoffCos)
        return;
    float edge = 1.0 - light.CutoffCos;
    float factor = edge > 0.000001 ? 1.0 - (1.0 - spotCos) / edge : 1.0;
    addPointLight(sum, light.Base, position, normal, toEye, factor);
}

LightSum gatherLights(vec3 position, vec3 normal)
{
    LightSum sum = LightSum(vec3(0.0), vec3(0.0), vec3(0.0));
    vec3 toEye = CameraPosition - position;
    toEye = length(toEye) > 0.0 ? normalize(toEye) : normal;

    int dirCount = min(Lights.DirCount, MAX_DIR_LIGHTS);
    int pointCount = min(Lights.PointCount, MAX_POINT_LIGHTS);
    int spotCount = min(Lights.SpotCount, MAX_SPOT_LIGHTS);
#ifdef SUN_ONLY
    // The renderer's variant for frames lit by one directional light and
    // nothing else. With the counts constant the compiler unrolls the one
    // turn and drops the empty loops, which a software rasteriser would
    // otherwise pay for per fragment even when they run no turn.
    dirCount = 1;
    pointCount = 0;
    spotCount = 0;
#endif

    for (int i = 0; i < dirCount; ++i)
        addLight(sum, Lights.DirLights[i].Base, -normalize(Lights.DirLights[i].Direction), normal, toEye, 1.0);
    for (int i = 0; i < pointCount; ++i)
        addPointLight(sum, Lights.PointLights[i], position, normal, toEye, 1.0);
    for (int i = 0; i < spotCount; ++i)
        addSpotLight(sum, Lights.SpotLights[i], position, normal, toEye);
    return sum;
}
