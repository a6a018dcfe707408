#include "Graphics/Check3ds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Graphics/Chunk3dsIds.h"
#include "resources/FileBytes.h"

// Index: the Walker class (reading helpers, the child loop); then one
// function per kind of container, in file order: the main chunk, the mesh
// data, colours and percentages, materials and texture maps, named objects,
// triangle meshes and their face lists, lights, viewports, the keyframer
// data, nodes and their tracks, and the node links; last the entry points.

namespace
{

using namespace chunk3ds;

// lib3ds's name buffers: a name must end (with its zero byte) inside one.
constexpr size_t kNameBuffer = 64;
constexpr size_t kFileNameBuffer = 13;  // the keyframer header's name
constexpr size_t kMorphNameBuffer = 11;
constexpr uint16_t kNoParent = 0xFFFF;
// lib3ds keeps its materials, meshes, cameras, lights, nodes and each
// track's keys in linked lists sorted one insertion at a time, walking the
// list each time: a 1 MB file of 20,000 nodes keeps it busy for eight
// seconds, and the cost grows with the square of the count. This bounds the
// steps of all those walks together: at most some 5,800 entries in one list,
// far more than a model of this program has.
constexpr uint64_t kMaxListWork = uint64_t(1) << 24;

std::string hex(uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

struct Chunk
{
    uint16_t id;
    size_t begin;
    size_t end;

    size_t data() const { return begin + 6; }
    size_t length() const { return end - begin - 6; }
};

// A keyframer node as lib3ds ends up with it. Its id and header chunks
// are optional: a node without an id keeps the number of its position among
// the nodes of its keyframer section, a node without a header keeps the
// parent 0 of its zeroed record; of repeated ones the last counts.
struct Node
{
    size_t offset = 0;
    uint16_t id = 0;
    uint16_t parent = 0;
};

// What one triangle mesh holds once read: lib3ds replaces a list when it
// meets another of its kind, so the last point and face lists count. The
// faces are checked against the points once the whole mesh is read, as
// lib3ds computes the face normals only then.
struct Mesh
{
    uint32_t points = 0;
    size_t faceListOffset = 0;
    std::vector<uint16_t> faceIndices;
};

class Walker
{
public:
    Walker(const unsigned char* data, size_t size) : _d(data), _size(size) {}

    bool run(std::string& reason)
    {
        const bool ok = file();
        if (!ok)
            reason = _reason;
        return ok;
    }

private:
    uint16_t u16(size_t at) const { return readLE16(_d + at); }
    uint32_t u32(size_t at) const { return readLE32(_d + at); }

    bool failAt(size_t offset, const std::string& what)
    {
        _reason = "at byte " + std::to_string(offset) + ": " + what;
        return false;
    }
    bool fail(const Chunk& c, const std::string& what) { return failAt(c.begin, "chunk " + hex(c.id) + " " + what); }

    // The chunk holds at least `bytes` bytes of content.
    bool need(const Chunk& c, size_t bytes)
    {
        if (c.length() >= bytes)
            return true;
        return fail(c, "has " + std::to_string(c.length()) + " bytes of content, " + std::to_string(bytes) +
                           " needed");
    }

    // A zero-terminated name at `at`, ending inside the chunk and fitting a
    // buffer of `buffer` bytes; `after` is the byte past its zero.
    bool name(const Chunk& c, size_t at, size_t buffer, size_t& after)
    {
        const unsigned char* zero = at < c.end ? static_cast<const unsigned char*>(std::memchr(_d + at, 0, c.end - at))
                                               : nullptr;
        if (zero == nullptr)
            return fail(c, "has a name that does not end inside the chunk");
        const size_t length = size_t(zero - (_d + at));
        if (length >= buffer)
            return fail(c, "has a name of " + std::to_string(length) + " characters, more than " +
                               std::to_string(buffer - 1));
        after = at + length + 1;
        return true;
    }
    bool nameOnly(const Chunk& c, size_t buffer)
    {
        size_t after = 0;
        return name(c, c.data(), buffer, after);
    }

    // Walks the chunks from `from` to the end of `parent`, each of which
    // must lie inside it and be at least a header long.
    template <typename Handle>
    bool children(const Chunk& parent, size_t from, Handle handle)
    {
        size_t at = from;
        while (at < parent.end)
        {
            const size_t left = parent.end - at;
            if (left < 6)
                return failAt(at, std::to_string(left) + " stray bytes at the end of chunk " + hex(parent.id));
            const Chunk c{u16(at), at, 0};
            const uint32_t size = u32(at + 2);
            if (size < 6)
                return failAt(at, "chunk " + hex(c.id) + " has size " + std::to_string(size) +
                                      ", less than its 6-byte header");
            if (size > left)
                return failAt(at, "chunk " + hex(c.id) + " of " + std::to_string(size) +
                                      " bytes runs past the end of its parent " + hex(parent.id) + " (" +
                                      std::to_string(left) + " bytes left)");
            if (c.id == 0)
                return failAt(at, "chunk with the null id 0x0000");
            if (!handle(Chunk{c.id, at, at + size}))
                return false;
            at += size;
        }
        return true;
    }

    // Entries that lib3ds inserts into one of its sorted lists, bringing it
    // to `length` entries, at a cost of `steps`.
    bool listWork(const Chunk& c, uint64_t length, uint64_t steps)
    {
        _listWork += steps;
        if (_listWork <= kMaxListWork)
            return true;
        return fail(c, "brings a list to " + std::to_string(length) + " entries; lib3ds would take more than " +
                           std::to_string(kMaxListWork) + " steps to sort the file's lists");
    }
    // One more entry of a list that `count` counts.
    bool listEntry(const Chunk& c, uint32_t& count)
    {
        const uint32_t before = count++;
        return listWork(c, count, before);
    }

    bool file();
    bool mdata(const Chunk& c);
    bool colors(const Chunk& c, size_t from, int maxEachKind, const char* parent);
    bool percent(const Chunk& c);
    bool material(const Chunk& c);
    bool textureMap(const Chunk& c);
    bool namedObject(const Chunk& c);
    bool mesh(const Chunk& c);
    bool faceList(const Chunk& c, Mesh& mesh);
    bool light(const Chunk& c, bool spot);
    bool viewportLayout(const Chunk& c);
    bool defaultView(const Chunk& c);
    bool kfdata(const Chunk& c);
    bool node(const Chunk& c, uint16_t position);
    bool track(const Chunk& c, size_t valueBytes, bool morph);
    bool nodeLinks();

    const unsigned char* _d;
    size_t _size;
    std::string _reason;
    std::vector<Node> _nodes;
    uint64_t _listWork = 0;
    uint32_t _materials = 0, _meshes = 0, _cameras = 0, _lights = 0;
};

bool Walker::file()
{
    if (_size < 6)
        return failAt(0, "the file is too short for a chunk header");
    const Chunk root{u16(0), 0, 0};
    const uint32_t size = u32(2);
    // lib3ds reads a model, a material library and a project file alike,
    // and mesh data on its own.
    if (root.id != M3DMAGIC && root.id != MLIBMAGIC && root.id != CMAGIC && root.id != MDATA)
        return failAt(0, "the file does not start with a 3DS chunk (id " + hex(root.id) + ")");
    if (size < 6 || size > _size)
        return failAt(0, "the main chunk claims " + std::to_string(size) + " bytes of a " + std::to_string(_size) +
                             "-byte file");
    const Chunk main{root.id, 0, size};
    if (root.id == MDATA)
        return mdata(main);
    const bool ok = children(main, main.data(), [&](const Chunk& c) {
        switch (c.id)
        {
        case M3D_VERSION: return need(c, 4);
        case MDATA: return mdata(c);
        case KFDATA: return kfdata(c);
        default: return true;
        }
    });
    return ok && nodeLinks();
}

bool Walker::mdata(const Chunk& parent)
{
    return children(parent, parent.data(), [&](const Chunk& c) {
        switch (c.id)
        {
        case MESH_VERSION:
        case MASTER_SCALE:
        case LO_SHADOW_BIAS:
        case HI_SHADOW_BIAS:
        case SHADOW_RANGE:
        case SHADOW_FILTER:
        case RAY_BIAS: return need(c, 4);
        case SHADOW_MAP_SIZE:
        case SHADOW_SAMPLES: return need(c, 2);
        case O_CONSTS: return need(c, 12);
        case AMBIENT_LIGHT:
        case SOLID_BGND: return colors(c, c.data(), 0, "a colour chunk");
        // lib3ds gathers the gradient's colours into arrays of three.
        case V_GRADIENT: return need(c, 4) && colors(c, c.data() + 4, 3, "a gradient");
        case BIT_MAP: return nameOnly(c, kNameBuffer);
        case USE_BIT_MAP:
        case USE_SOLID_BGND:
        case USE_V_GRADIENT:
        case USE_FOG:
        case USE_LAYER_FOG:
        case USE_DISTANCE_CUE: return true;
        case FOG:
        case LAYER_FOG:
        case DISTANCE_CUE:
            return need(c, 16) && children(c, c.data() + 16, [&](const Chunk& s) {
                       switch (s.id)
                       {
                       case FOG_BGND:
                       case DCUE_BGND: return true;
                       case COLOR_F:
                       case LIN_COLOR_F: return need(s, 12);
                       default: return true;
                       }
                   });
        case VIEWPORT_LAYOUT: return viewportLayout(c);
        case DEFAULT_VIEW: return defaultView(c);
        case MAT_ENTRY: return listEntry(c, _materials) && material(c);
        case NAMED_OBJECT: return namedObject(c);
        default: return true;
        }
    });
}

bool Walker::colors(const Chunk& parent, size_t from, int maxEachKind, const char* where)
{
    std::map<uint16_t, int> counts;
    return children(parent, from, [&](const Chunk& c) {
        switch (c.id)
        {
        case COLOR_F:
        case LIN_COLOR_F:
        case COLOR_24:
        case LIN_COLOR_24:
            if (maxEachKind > 0 && ++counts[c.id] > maxEachKind)
                return fail(c, "is colour number " + std::to_string(counts[c.id]) + " of its kind in " + where +
                                   " that holds " + std::to_string(maxEachKind));
            return need(c, c.id == COLOR_F || c.id == LIN_COLOR_F ? 12 : 3);
        default: return true;
        }
    });
}

bool Walker::percent(const Chunk& parent)
{
    return children(parent, parent.data(), [&](const Chunk& c) {
        switch (c.id)
        {
        case INT_PERCENTAGE: return need(c, 2);
        case FLOAT_PERCENTAGE: return need(c, 4);
        default: return true;
        }
    });
}

bool Walker::material(const Chunk& parent)
{
    return children(parent, parent.data(), [&](const Chunk& c) {
        switch (c.id)
        {
        case MAT_NAME: return nameOnly(c, kNameBuffer);
        case MAT_AMBIENT:
        case MAT_DIFFUSE:
        case MAT_SPECULAR: return colors(c, c.data(), 0, "a material colour");
        case MAT_SHININESS:
        case MAT_SHIN2PCT:
        case MAT_TRANSPARENCY:
        case MAT_XPFALL:
        case MAT_REFBLUR:
        case MAT_SELF_ILPCT: return percent(c);
        case MAT_USE_XPFALL:
        case MAT_USE_REFBLUR:
        case MAT_SELF_ILLUM:
        case MAT_TWO_SIDE:
        case MAT_DECAL:
        case MAT_ADDITIVE:
        case MAT_FACEMAP:
        case MAT_PHONGSOFT:
        case MAT_WIRE:
        case MAT_WIREABS: return true;
        case MAT_SHADING: return need(c, 2);
        case MAT_WIRE_SIZE: return need(c, 4);
        case MAT_ACUBIC: return need(c, 12);
        case MAT_TEXMAP:
        case MAT_TEXMASK:
        case MAT_TEX2MAP:
        case MAT_TEX2MASK:
        case MAT_OPACMAP:
        case MAT_OPACMASK:
        case MAT_BUMPMAP:
        case MAT_BUMPMASK:
        case MAT_SPECMAP:
        case MAT_SPECMASK:
        case MAT_SHINMAP:
        case MAT_SHINMASK:
        case MAT_SELFIMAP:
        case MAT_SELFIMASK:
        case MAT_REFLMAP:
        case MAT_REFLMASK: return textureMap(c);
        default: return true;
        }
    });
}

bool Walker::textureMap(const Chunk& parent)
{
    return children(parent, parent.data(), [&](const Chunk& c) {
        switch (c.id)
        {
        case INT_PERCENTAGE:
        case MAT_MAP_TILING: return need(c, 2);
        case FLOAT_PERCENTAGE:
        case MAT_MAP_TEXBLUR:
        case MAT_MAP_USCALE:
        case MAT_MAP_VSCALE:
        case MAT_MAP_UOFFSET:
        case MAT_MAP_VOFFSET:
        case MAT_MAP_ANG: return need(c, 4);
        case MAT_MAP_COL1:
        case MAT_MAP_COL2:
        case MAT_MAP_RCOL:
        case MAT_MAP_GCOL:
        case MAT_MAP_BCOL: return need(c, 3);
        case MAT_MAPNAME: return nameOnly(c, kNameBuffer);
        default: return true;
        }
    });
}

bool Walker::namedObject(const Chunk& parent)
{
    size_t after = 0;
    if (!name(parent, parent.data(), kNameBuffer, after))
        return false;
    return children(parent, after, [&](const Chunk& c) {
        switch (c.id)
        {
        case N_TRI_OBJECT: return listEntry(c, _meshes) && mesh(c);
        case N_CAMERA:
            if (!listEntry(c, _cameras))
                return false;
            return need(c, 32) && children(c, c.data() + 32, [&](const Chunk& s) {
                       switch (s.id)
                       {
                       case CAM_SEE_CONE: return true;
                       case CAM_RANGES: return need(s, 8);
                       default: return true;
                       }
                   });
        case N_DIRECT_LIGHT: return listEntry(c, _lights) && need(c, 12) && light(c, false);
        case OBJ_HIDDEN:
        case OBJ_VIS_LOFTER:
        case OBJ_DOESNT_CAST:
        case OBJ_DONT_RCVSHADOW:
        case OBJ_MATTE:
        case OBJ_FAST:
        case OBJ_PROCEDURAL:
        case OBJ_FROZEN: return true;
        default: return true;
        }
    });
}

bool Walker::mesh(const Chunk& parent)
{
    Mesh m;
    const bool ok = children(parent, parent.data(), [&](const Chunk& c) {
        switch (c.id)
        {
        case POINT_ARRAY:
        {
            if (!need(c, 2))
                return false;
            m.points = u16(c.data());
            if (uint64_t(m.points) * 12 > c.length() - 2)
                return fail(c, "declares " + std::to_string(m.points) + " points but holds room for " +
                                   std::to_string((c.length() - 2) / 12));
            return true;
        }
        case POINT_FLAG_ARRAY:
        case TEX_VERTS:
        {
            const bool flags = c.id == POINT_FLAG_ARRAY;
            if (!need(c, 2))
                return false;
            const uint64_t count = u16(c.data());
            const uint64_t each = flags ? 2 : 8;
            if (count * each > c.length() - 2)
                return fail(c, "declares " + std::to_string(count) + (flags ? " point flags" : " texture coordinates") +
                                   " but holds room for " + std::to_string((c.length() - 2) / each));
            return true;
        }
        case FACE_ARRAY: return faceList(c, m);
        case MESH_MATRIX: return need(c, 48);
        case MESH_COLOR: return need(c, 1);
        case MESH_TEXTURE_INFO: return need(c, 86);
        default: return true;
        }
    });
    if (!ok)
        return false;
    for (size_t i = 0; i < m.faceIndices.size(); ++i)
    {
        if (m.faceIndices[i] >= m.points)
            return failAt(m.faceListOffset, "chunk " + hex(FACE_ARRAY) + " has face " + std::to_string(i / 3) +
                                                " naming point " + std::to_string(m.faceIndices[i]) + " of a mesh of " +
                                                std::to_string(m.points) + " points");
    }
    return true;
}

bool Walker::faceList(const Chunk& parent, Mesh& m)
{
    if (!need(parent, 2))
        return false;
    const uint32_t faces = u16(parent.data());
    const uint64_t bytes = uint64_t(faces) * 8;
    if (bytes > parent.length() - 2)
        return fail(parent, "declares " + std::to_string(faces) + " faces but holds room for " +
                                std::to_string((parent.length() - 2) / 8));
    m.faceListOffset = parent.begin;
    m.faceIndices.clear();
    for (uint32_t i = 0; i < faces; ++i)
        for (size_t k = 0; k < 3; ++k)
            m.faceIndices.push_back(u16(parent.data() + 2 + i * 8 + k * 2));
    // With no faces lib3ds reads nothing further of the list.
    if (faces == 0)
        return true;
    return children(parent, parent.data() + 2 + bytes, [&](const Chunk& c) {
        switch (c.id)
        {
        case SMOOTH_GROUP:
            if (uint64_t(faces) * 4 > c.length())
                return fail(c, "holds smoothing groups for fewer than the list's " + std::to_string(faces) + " faces");
            return true;
        case MSH_MAT_GROUP:
        {
            size_t at = 0;
            if (!name(c, c.data(), kNameBuffer, at))
                return false;
            if (c.end - at < 2)
                return fail(c, "ends before its face count");
            const uint32_t count = u16(at);
            if (uint64_t(count) * 2 > c.end - at - 2)
                return fail(c, "declares " + std::to_string(count) + " faces but holds room for " +
                                   std::to_string((c.end - at - 2) / 2));
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint16_t face = u16(at + 2 + i * 2);
                if (face >= faces)
                    return fail(c, "names face " + std::to_string(face) + " of a list of " + std::to_string(faces));
            }
            return true;
        }
        case MSH_BOXMAP:
        {
            size_t at = c.data();
            for (int i = 0; i < 6; ++i)
                if (!name(c, at, kNameBuffer, at))
                    return false;
            return true;
        }
        default: return true;
        }
    });
}

bool Walker::light(const Chunk& parent, bool spot)
{
    const size_t fixed = spot ? 20 : 12;
    if (!need(parent, fixed))
        return false;
    return children(parent, parent.data() + fixed, [&](const Chunk& c) {
        switch (c.id)
        {
        case COLOR_F:
        case LIN_COLOR_F: return need(c, 12);
        case COLOR_24:
        case LIN_COLOR_24: return need(c, 3);
        case DL_OFF:
        case DL_SHADOWED:
        case DL_SEE_CONE:
        case DL_SPOT_RECTANGULAR:
        case DL_SPOT_OVERSHOOT:
        case DL_RAYSHAD: return true;
        case DL_ATTENUATE:
        case DL_OUTER_RANGE:
        case DL_INNER_RANGE:
        case DL_MULTIPLIER:
        case DL_SPOT_ROLL:
        case DL_SPOT_ASPECT:
        case DL_RAY_BIAS: return need(c, c.id == DL_ATTENUATE ? 0 : 4);
        case DL_LOCAL_SHADOW2: return need(c, 10);
        case DL_EXCLUDE:
        case DL_SPOT_PROJECTOR: return nameOnly(c, kNameBuffer);
        // lib3ds reads a spotlight inside a light, and skips one inside a
        // spotlight.
        case DL_SPOTLIGHT: return spot || light(c, true);
        default: return true;
        }
    });
}

bool Walker::viewportLayout(const Chunk& parent)
{
    if (!need(parent, 14))
        return false;
    return children(parent, parent.data() + 14, [&](const Chunk& c) {
        switch (c.id)
        {
        case VIEWPORT_SIZE: return need(c, 8);
        case VIEWPORT_DATA_3: return need(c, 49);
        case VIEWPORT_DATA: return true;
        default: return true;
        }
    });
}

bool Walker::defaultView(const Chunk& parent)
{
    return children(parent, parent.data(), [&](const Chunk& c) {
        if (c.id >= VIEW_TOP && c.id <= VIEW_BACK && c.id % 0x10 == 0)
            return need(c, 16);
        switch (c.id)
        {
        case VIEW_USER: return need(c, 28);
        case VIEW_CAMERA: return need(c, 11);
        default: return true;
        }
    });
}

bool Walker::kfdata(const Chunk& parent)
{
    // lib3ds numbers the nodes of each keyframer section from 0, into a
    // 16-bit id.
    uint32_t position = 0;
    return children(parent, parent.data(), [&](const Chunk& c) {
        if (c.id >= AMBIENT_NODE_TAG && c.id <= SPOTLIGHT_NODE_TAG)
            return node(c, static_cast<uint16_t>(position++));
        switch (c.id)
        {
        case KFHDR:
        {
            size_t after = 0;
            if (!need(c, 2) || !name(c, c.data() + 2, kFileNameBuffer, after))
                return false;
            if (c.end - after < 4)
                return fail(c, "ends before its frame count");
            return true;
        }
        case KFSEG: return need(c, 8);
        case KFCURTIME: return need(c, 4);
        case VIEWPORT_LAYOUT: return viewportLayout(c);
        case DEFAULT_VIEW: return defaultView(c);
        default: return true;
        }
    });
}

bool Walker::node(const Chunk& parent, uint16_t position)
{
    // Inserting a node searches the whole tree for its parent and the top
    // level for its children: twice the nodes so far.
    if (!listWork(parent, _nodes.size() + 1, 2 * uint64_t(_nodes.size())))
        return false;
    Node n;
    n.offset = parent.begin;
    n.id = position;
    const bool ok = children(parent, parent.data(), [&](const Chunk& c) {
        switch (c.id)
        {
        case NODE_ID:
            if (!need(c, 2))
                return false;
            n.id = u16(c.data());
            return true;
        case NODE_HDR:
        {
            size_t after = 0;
            if (!name(c, c.data(), kNameBuffer, after))
                return false;
            if (c.end - after < 6)
                return fail(c, "ends before its flags and parent");
            n.parent = u16(after + 4);
            return true;
        }
        case PIVOT: return need(c, 12);
        case BOUNDBOX: return need(c, 24);
        case MORPH_SMOOTH: return need(c, 4);
        case INSTANCE_NAME: return nameOnly(c, kNameBuffer);
        case POS_TRACK_TAG:
        case SCL_TRACK_TAG:
        case COL_TRACK_TAG: return track(c, 12, false);
        case ROT_TRACK_TAG: return track(c, 16, false);
        case FOV_TRACK_TAG:
        case ROLL_TRACK_TAG:
        case HOT_TRACK_TAG:
        case FALL_TRACK_TAG: return track(c, 4, false);
        case HIDE_TRACK_TAG: return track(c, 0, false);
        // Morph keys are appended, not sorted.
        case MORPH_TRACK_TAG: return track(c, 0, true);
        default: return true;
        }
    });
    if (!ok)
        return false;
    _nodes.push_back(n);
    return true;
}

bool Walker::track(const Chunk& c, size_t valueBytes, bool morph)
{
    // Flags, eight unused bytes, the key count; then per key its frame, its
    // flags, one float per flag bit among the lowest five, and the value.
    if (!need(c, 14))
        return false;
    const int32_t keys = static_cast<int32_t>(u32(c.data() + 10));
    if (keys < 0)
        return fail(c, "declares " + std::to_string(keys) + " keys");
    size_t at = c.data() + 14;
    for (int32_t k = 0; k < keys; ++k)
    {
        if (c.end - at < 6)
            return fail(c, "declares " + std::to_string(keys) + " keys but ends inside key " + std::to_string(k));
        const uint16_t flags = u16(at + 4);
        size_t bytes = 6;
        for (int bit = 0; bit < 5; ++bit)
            if (flags & (1u << bit))
                bytes += 4;
        if (c.end - at < bytes + valueBytes)
            return fail(c, "declares " + std::to_string(keys) + " keys but ends inside key " + std::to_string(k));
        at += bytes + valueBytes;
        if (morph && !name(c, at, kMorphNameBuffer, at))
            return false;
    }
    // Other keys go in frame order, each after a walk of those before it.
    return morph || listWork(c, uint64_t(keys), uint64_t(keys) * uint64_t(keys) / 2);
}

bool Walker::nodeLinks()
{
    // lib3ds hangs each node below the first node it finds with the node's
    // parent id, and moves below a node every node already read that names
    // its id. An id that several nodes carry is harmless while no parent
    // link names it; one that is named makes the tree depend on reading
    // order, so it is refused. The no-parent mark as an id is never looked up.
    std::map<uint16_t, std::vector<size_t>> byId;
    for (size_t i = 0; i < _nodes.size(); ++i)
        byId[_nodes[i].id].push_back(i);
    for (const Node& n : _nodes)
    {
        auto parent = byId.find(n.parent);
        if (n.parent != kNoParent && parent != byId.end() && parent->second.size() > 1)
            return failAt(n.offset, "node " + std::to_string(n.id) + " names parent " + std::to_string(n.parent) +
                                        ", which " + std::to_string(parent->second.size()) + " nodes carry");
    }
    // Follow parent links, marking the nodes on the current path: meeting
    // one of them again is a loop (a node that is its own parent among
    // them), on which lib3ds recurses without end. Each node is finished
    // once, so this stays linear.
    enum State : unsigned char { Unvisited, OnPath, Finished };
    std::vector<State> state(_nodes.size(), Unvisited);
    std::vector<size_t> path;
    for (size_t start = 0; start < _nodes.size(); ++start)
    {
        size_t current = start;
        while (state[current] == Unvisited)
        {
            state[current] = OnPath;
            path.push_back(current);
            auto parent = byId.find(_nodes[current].parent);
            if (_nodes[current].parent == kNoParent || parent == byId.end())
                break;
            current = parent->second.front();
            if (state[current] == OnPath)
                return failAt(_nodes[current].offset,
                              "node " + std::to_string(_nodes[current].id) + " is its own ancestor");
        }
        for (size_t onPath : path)
            state[onPath] = Finished;
        path.clear();
    }
    return true;
}

}  // namespace

bool check3dsData(const unsigned char* data, size_t size, std::string& reason)
{
    if (data == nullptr || size == 0)
    {
        reason = "is empty";
        return false;
    }
    if (size > kMax3dsFileSize)
    {
        reason = "is a file of " + std::to_string(size) + " bytes, more than the " + std::to_string(kMax3dsFileSize) +
                 " accepted";
        return false;
    }
    Walker walker(data, size);
    return walker.run(reason);
}

bool check3dsFile(const std::string& path, std::string& reason)
{
    std::vector<unsigned char> bytes;
    return readFileBytes(path, kMax3dsFileSize, bytes, reason) && check3dsData(bytes.data(), bytes.size(), reason);
}
