/*
 * Loads 3DS models into plain triangle lists and draws them into an Image on the CPU. loadModel
 * joins the 3DS file, its material file and its texture pictures into a LoadedModel, which drawing
 * only reads. render turns yaw, pitch and zoom into an eye point and hands over to renderFrom,
 * where triangles are cut at the near plane, culled and filled pixel by pixel against a depth
 * buffer made for that call. Opaque triangles must be drawn first, since only they write depth.
 * The target is never cleared, so the caller sets the background.
 */
#include "Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace preview
{

namespace
{

// The leading space and the closing ="  in the key make the match exact: asking for diffuse does
// not hit diffuse_texture. A missing attribute gives the same blank result as an empty one.
std::string attribute(const std::string& element, const std::string& name)
{
    std::string key = " " + name + "=\"";
    size_t start = element.find(key);
    if (start == std::string::npos)
        return "";
    start += key.size();
    size_t end = element.find('"', start);
    return element.substr(start, end - start);
}

// name -> (type, diffuse texture, diffuse colour)
std::map<std::string, std::vector<std::string>> readMaterialFile(const std::string& path)
{
    std::map<std::string, std::vector<std::string>> result;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    size_t pos = 0;
    // A plain text scan, not an XML parser. The space after Material keeps a longer tag such as
    // Materials from matching, and a > inside an attribute value would end the element early. An
    // unreadable file gives no text and so an empty map.
    while ((pos = all.find("<Material ", pos)) != std::string::npos)
    {
        size_t end = all.find('>', pos);
        std::string element = all.substr(pos, end - pos);
        result[attribute(element, "name")] = {attribute(element, "type"), attribute(element, "diffuse_texture"),
                                              attribute(element, "diffuse")};
        // If no > was found, end is npos, the next find fails and the loop stops.
        pos = end;
    }
    return result;
}

std::shared_ptr<Image> loadImage(const std::string& path)
{
    int w = 0, h = 0, n = 0;
    // The last argument makes stb return four bytes per pixel whatever the file holds, so the
    // stride below is fixed; n only receives the file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (data == nullptr)
        return nullptr;
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 4;
            img->at(x, y) = glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
        }
    stbi_image_free(data);
    return img;
}

}  // namespace

// Materials are read before meshes because faces name their material and are resolved through
// index. Only an unreadable 3DS file clears ok; a missing material file or texture still gives a
// usable model with plain colours.
LoadedModel loadModel(const std::string& path, const std::string& textureDir)
{
    LoadedModel model;
    Lib3dsFile* file = lib3ds_file_load(path.c_str());
    if (file == nullptr)
    {
        model.error = "cannot be read";
        return model;
    }
    // Assumes a four-character extension: house1.3ds becomes house1_mat.xml.
    std::string matPath = path.substr(0, path.size() - 4) + "_mat.xml";
    auto fileMaterials = readMaterialFile(matPath);
    std::map<std::string, int> index;
    for (Lib3dsMaterial* m = file->materials; m != nullptr; m = m->next)
    {
        PreviewMaterial pm;
        pm.name = m->name;
        pm.colour = glm::vec3(m->diffuse[0], m->diffuse[1], m->diffuse[2]);
        std::string texture = m->texture1_map.name;
        auto found = fileMaterials.find(pm.name);
        if (found != fileMaterials.end())
        {
            pm.type = found->second[0];
            // The material file's texture replaces the one in the 3DS file even when it is blank,
            // which leaves the material in its diffuse colour.
            texture = found->second[1];
        }
        // Texture files need lower-case names on a case-sensitive file system, because the name is
        // lowered before opening.
        std::transform(texture.begin(), texture.end(), texture.begin(), ::tolower);
        if (!texture.empty())
            pm.texture = loadImage(textureDir + texture);
        // Taken before push_back, so the size is the position the new material is about to get.
        index[pm.name] = static_cast<int>(model.materials.size());
        model.materials.push_back(pm);
    }
    bool first = true;
    for (Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next)
    {
        for (Lib3dsDword f = 0; f < mesh->faces; ++f)
        {
            const Lib3dsFace& face = mesh->faceL[f];
            Triangle t;
            bool valid = true;
            for (int k = 0; k < 3; ++k)
            {
                unsigned p = face.points[k];
                if (p >= mesh->points)
                {
                    valid = false;
                    break;
                }
                t.p[k] = glm::vec3(mesh->pointL[p].pos[0], mesh->pointL[p].pos[1], mesh->pointL[p].pos[2]);
                // A mesh may carry fewer texture coordinates than points, so the index is checked
                // against both counts separately.
                t.uv[k] = p < mesh->texels ? glm::vec2(mesh->texelL[p][0], mesh->texelL[p][1]) : glm::vec2(0.0f);
                // The first point sets both bounds; starting from the default zeros would stretch
                // the box to the origin. Hull points count towards it too.
                model.min = first ? t.p[k] : glm::min(model.min, t.p[k]);
                model.max = first ? t.p[k] : glm::max(model.max, t.p[k]);
                first = false;
            }
            if (!valid)
                continue;
            auto m = index.find(face.material);
            // -1 marks an unknown material, which renderFrom draws opaque in light grey.
            t.material = m == index.end() ? -1 : m->second;
            if (std::string(face.material) == "Collision")
                model.hull.push_back(t);
            else
                model.triangles.push_back(t);
        }
    }
    // Everything kept has been copied into model by now; no pointer into the 3DS data survives.
    lib3ds_file_free(file);
    model.ok = true;
    return model;
}

void render(const LoadedModel& model, Image& target, float yaw, float pitch, float zoom, bool showHull)
{
    glm::vec3 centre = (model.min + model.max) * 0.5f;
    // Half the box diagonal, shrunk by zoom, which must not be zero. Zoom 2 halves both the eye
    // distance and the near plane. At 4.4 radii and 0.42 radians, half the view height at the
    // centre is 4.4 * tan(0.21), about 0.94 radii.
    float radius = glm::length(model.max - model.min) * 0.5f / zoom;
    glm::vec3 eye = centre + radius * 4.4f * glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                                       std::cos(yaw) * std::cos(pitch));
    renderFrom(model, target, eye, centre, 0.42f, radius * 0.5f, showHull);
}

// The view direction must not be vertical, as the up vector is fixed at +y and lookAt could not
// form a basis.
void renderFrom(const LoadedModel& model, Image& target, const glm::vec3& eye, const glm::vec3& lookAt,
                float fovY, float nearPlane, bool showHull)
{
    const int w = target.width(), h = target.height();
    std::vector<float> depth(static_cast<size_t>(w) * h, 1e30f);
    // Holds the near distance. It is compared with clip w, which for this projection is the
    // distance along the view axis.
    const float radius = nearPlane;
    glm::mat4 view = glm::lookAt(eye, lookAt, glm::vec3(0, 1, 0));
    glm::mat4 proj = glm::perspective(fovY, static_cast<float>(w) / static_cast<float>(h), nearPlane, nearPlane * 2000.0f);
    glm::mat4 vp = proj * view;
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.55f, 0.65f, 0.52f));

    auto draw = [&](const std::vector<Triangle>& source, bool transparentPass, bool hullPass) {
        // Triangles reaching behind the eye are cut at the near plane first.
        std::vector<Triangle> triangles;
        for (const Triangle& t : source)
        {
            glm::vec4 c[3];
            int inside = 0;
            for (int k = 0; k < 3; ++k)
            {
                c[k] = vp * glm::vec4(t.p[k], 1.0f);
                inside += c[k].w >= radius ? 1 : 0;
            }
            if (inside == 3)
            {
                triangles.push_back(t);
                continue;
            }
            if (inside == 0)
                continue;
            std::vector<std::pair<glm::vec3, glm::vec2>> poly;
            for (int k = 0; k < 3; ++k)
            {
                int n = (k + 1) % 3;
                bool a = c[k].w >= radius, b = c[n].w >= radius;
                if (a)
                    poly.emplace_back(t.p[k], t.uv[k]);
                if (a != b)
                {
                    // w changes linearly along an edge, so s is the exact crossing. With near 1
                    // and w going from 0.5 to 3, s = 0.5 / 2.5 = 0.2.
                    float s = (radius - c[k].w) / (c[n].w - c[k].w);
                    poly.emplace_back(glm::mix(t.p[k], t.p[n], s), glm::mix(t.uv[k], t.uv[n], s));
                }
            }
            // One corner inside leaves three points, two leave four, so the fan gives one or two
            // triangles. It keeps the winding, on which the culling below depends.
            for (size_t k = 1; k + 1 < poly.size(); ++k)
            {
                Triangle part = t;
                part.p[0] = poly[0].first;
                part.uv[0] = poly[0].second;
                part.p[1] = poly[k].first;
                part.uv[1] = poly[k].second;
                part.p[2] = poly[k + 1].first;
                part.uv[2] = poly[k + 1].second;
                triangles.push_back(part);
            }
        }
        for (const Triangle& t : triangles)
        {
            const PreviewMaterial* mat = t.material >= 0 ? &model.materials[static_cast<size_t>(t.material)] : nullptr;
            bool transparent = mat != nullptr && mat->type == "transparency";
            // The hull pass skips this filter and draws its triangles whatever their material.
            if (!hullPass && transparent != transparentPass)
                continue;
            glm::vec3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
            // Normalizing the near-zero normal of a collapsed triangle would give unusable values.
            if (glm::dot(n, n) < 1e-14f)
                continue;
            n = glm::normalize(n);
            glm::vec4 clip[3];
            glm::vec3 screen[3];
            for (int k = 0; k < 3; ++k)
            {
                clip[k] = vp * glm::vec4(t.p[k], 1.0f);
                glm::vec3 ndc = glm::vec3(clip[k]) / clip[k].w;
                // z keeps clip w rather than normalized depth, because the interpolation below
                // divides by it.
                screen[k] = glm::vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(w), (0.5f - ndc.y * 0.5f) * static_cast<float>(h), clip[k].w);
            }
            // Screen y grows downwards, so a counter-clockwise (front) face has negative area here.
            float area = (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) -
                         (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
            // Zero is rejected along with back faces, so the division by area below is defined.
            if (area >= 0.0f)
                continue;
            float light = 0.45f + 0.6f * std::max(0.0f, glm::dot(n, sun));
            // Clamping to the image leaves an empty range for a triangle wholly off screen.
            int x0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
            int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
            int y0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
            int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
            for (int y = y0; y <= y1; ++y)
            {
                for (int x = x0; x <= x1; ++x)
                {
                    float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    float b[3];
                    for (int k = 0; k < 3; ++k)
                    {
                        const glm::vec3& a = screen[(k + 1) % 3];
                        const glm::vec3& c = screen[(k + 2) % 3];
                        // Each weight is the area opposite corner k over the whole, and dividing
                        // by the negative area makes inside weights positive. For corners (0,0),
                        // (0,4), (4,0), area is -16 and the centre of pixel (0,0) gets 0.75,
                        // 0.125, 0.125.
                        b[k] = ((c.x - a.x) * (py - a.y) - (c.y - a.y) * (px - a.x)) / area;
                    }
                    if (b[0] < 0.0f || b[1] < 0.0f || b[2] < 0.0f)
                        continue;
                    // Perspective-correct interpolation.
                    float iw = b[0] / screen[0].z + b[1] / screen[1].z + b[2] / screen[2].z;
                    float z = 1.0f / iw;
                    size_t di = static_cast<size_t>(y) * w + x;
                    if (z >= depth[di])
                        continue;
                    glm::vec4 colour(0.8f, 0.8f, 0.8f, 1.0f);
                    if (hullPass)
                        colour = glm::vec4(1.0f, 0.0f, 1.0f, 0.35f);
                    else if (mat != nullptr && mat->texture)
                    {
                        glm::vec2 uv = (b[0] * t.uv[0] / screen[0].z + b[1] * t.uv[1] / screen[1].z +
                                        b[2] * t.uv[2] / screen[2].z) * z;
                        const Image& tex = *mat->texture;
                        colour = tex.sample(uv.x * static_cast<float>(tex.width()), -uv.y * static_cast<float>(tex.height()));
                    }
                    else if (mat != nullptr)
                        colour = glm::vec4(mat->colour, 1.0f);
                    // Holes must be dropped before depth is written, or they would hide what lies
                    // behind them.
                    bool cutout = mat != nullptr && (mat->type == "tree" || mat->type == "alpha_test");
                    if (cutout && colour.a < 0.5f)
                        continue;
                    if (!transparentPass && !hullPass)
                        colour.a = 1.0f;
                    glm::vec4 lit(glm::vec3(colour) * light, colour.a);
                    if (!transparentPass && !hullPass)
                    {
                        depth[di] = z;
                        target.at(x, y) = glm::vec4(glm::min(glm::vec3(lit), glm::vec3(1.0f)), 1.0f);
                    }
                    else
                    {
                        target.blend(x, y, glm::vec4(glm::min(glm::vec3(lit), glm::vec3(1.0f)), lit.a), 1.0f);
                    }
                }
            }
        }
    };
    // See-through and hull pixels test depth without writing it, so they need the finished opaque
    // depth and blend over one another in list order.
    draw(model.triangles, false, false);
    draw(model.triangles, true, false);
    if (showHull)
        draw(model.hull, true, true);
}

}  // namespace preview
