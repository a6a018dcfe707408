#ifndef LINDORA_GRAPHICS_CHECK3DS_H
#define LINDORA_GRAPHICS_CHECK3DS_H

#include <cstddef>
#include <string>

// lib3ds 1.3, as Debian ships it, trusts every count, index and size in a
// 3DS file: a chunk of size 0 makes it loop for ever, a material group
// naming face 60000 of 12 makes it write past the face list, a face naming
// point 900 of 8 makes it read past the point list, a key count of two
// billion makes it allocate until memory runs out, a node that is its own
// parent makes it recurse without end. So every file is walked here first,
// by our own reader, and lib3ds only ever sees files that pass.
//
// The walk follows lib3ds's own reading, container by container, and asks
// no more of a file than lib3ds needs to read it safely: every chunk lies
// inside its parent and the file, with a size of at least its header; the
// chunks lib3ds reads have the bytes their content needs (point, texel,
// flag, face and key counts against the chunk length); face point indices
// lie below the mesh's point count and material-group face indices below
// its face count; names end inside their chunk and fit lib3ds's buffers;
// the node tree that lib3ds builds has no loop and no parent link that two
// nodes could answer. Chunks a container does not read, whatever their id,
// are skipped by lib3ds as by us, and so are the optional ones: a file
// needs no keyframer section, a node no id or header chunk, a mesh no
// texture coordinates; of repeated chunks the last counts, as in lib3ds.
constexpr size_t kMax3dsFileSize = size_t(256) << 20;

// Checks a file held in memory. On refusal `reason` says what was wrong and
// where (chunk id and byte offset).
bool check3dsData(const unsigned char* data, size_t size, std::string& reason);

// Reads the file and checks it; a file that cannot be read is refused.
bool check3dsFile(const std::string& path, std::string& reason);

#endif
