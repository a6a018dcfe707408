#ifndef ASSETGEN_MODEL3DS_H
#define ASSETGEN_MODEL3DS_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// The material every model uses for the faces of its physical hull; the
// importer keeps them out of drawing.
extern const char* const kCollisionMaterial;

// A 3DS material as the importer turns it into a material file: the first
// texture map decides "solid", a bump map beside it "normalmapping".
// Texture names are relative to the folder the model's textures are read
// from and lower case (the importer lowers them before loading).
struct MaterialDef
{
    std::string name;
    // The shader word for the material file; empty means the one the
    // importer would choose ("normalmapping", "solid" or "no_texture").
    std::string type;
    std::string texture;
    std::string normalMap;
    std::string opacityMap;
    glm::vec3 ambient{1.0f};
    glm::vec3 diffuse{1.0f};
    glm::vec3 specular{0.15f};
    float shininess = 0.1f;     // 0..1 as 3DS stores it (the file shows 255 times it)
    float transparency = 0.0f;  // 0 opaque .. 1 invisible
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
};

// One 3DS mesh under construction: points with one texture coordinate each
// and triangles that name their material. The texture coordinate is stored
// the 3DS way, v growing upwards from the image's bottom row (the importer
// turns it into t = -v). Triangles are counter-clockwise seen from the side
// they face, so that back-face culling shows their front.
class MeshBuilder
{
public:
    explicit MeshBuilder(std::string name);

    const std::string& name() const { return _name; }
    uint32_t vertex(const glm::vec3& position, const glm::vec2& uv);
    void triangle(uint32_t a, uint32_t b, uint32_t c, const std::string& material);
    // Two triangles (a, b, c) and (a, c, d).
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const std::string& material);

    size_t pointCount() const { return _positions.size(); }
    size_t faceCount() const { return _faces.size(); }
    const std::vector<glm::vec3>& positions() const { return _positions; }
    const std::vector<glm::vec2>& uvs() const { return _uvs; }

    // Moves the points added since `firstPoint` (and flips the triangles
    // added since `firstFace` when the transform mirrors), for building a
    // part in its own frame and then placing it.
    void transform(size_t firstPoint, size_t firstFace, const glm::mat4& matrix);
    // Moves the points added since `firstPoint` by an arbitrary function
    // (bending a trunk); faces keep their order.
    void deform(size_t firstPoint, const std::function<glm::vec3(const glm::vec3&)>& f);
    glm::vec2& uv(size_t point) { return _uvs[point]; }

    struct Face
    {
        uint32_t points[3];
        std::string material;
    };
    const std::vector<Face>& faces() const { return _faces; }

private:
    std::string _name;
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec2> _uvs;
    std::vector<Face> _faces;
};

class ModelBuilder
{
public:
    void addMaterial(const MaterialDef& material);
    // A new mesh; names of up to eight characters keep old readers happy.
    // The reference stays valid while more meshes are added.
    MeshBuilder& mesh(const std::string& name);

    // Writes the model through lib3ds. Fails (with a log line) when a face
    // names a material that was not added, an index is out of range, a mesh
    // outgrows the 16-bit point indices of the format, or the file cannot be
    // written.
    bool save(const std::string& path) const;

    struct Stats
    {
        size_t points = 0;
        size_t faces = 0;
        size_t hullFaces = 0;
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
    };
    Stats stats() const;

    const std::vector<MaterialDef>& materials() const { return _materials; }
    // The material file the importer reads beside the model, in its format,
    // with each material's intended shader word.
    std::string materialFile() const;

private:
    std::vector<MaterialDef> _materials;
    std::deque<MeshBuilder> _meshes;
};

#endif
