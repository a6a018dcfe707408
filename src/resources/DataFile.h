#ifndef LINDORA_RESOURCES_DATAFILE_H
#define LINDORA_RESOURCES_DATAFILE_H

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "resources/Log.h"

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
}

// The path of a file that a data file names: folder + name. Empty when the
// name is empty (silently: the caller knows what an empty name means to it),
// or, with one line naming it, when the name is absolute or folder + name
// leads out of the data folder. An absolute name is refused by itself, even
// where folder + name would stay inside ("Parts/" + "/etc/x"): the author
// meant a file outside.
// `consequence`, when given, ends that line ("; the bus is not built").
std::string dataFilePath(const std::string& folder, const std::string& name, const std::string& consequence = "");

// How one kind of data file is opened and what is said when it cannot be.
struct DataFileKind
{
    // The root element's name; null for a file of several top-level
    // elements (a bus configuration), which then has no root to check.
    const char* root;
    // The fixed line that this kind's readers look for when the root is
    // missing ("Scene element not found!"); said whatever kept the root
    // away: refused, missing, unreadable or another root. May be empty.
    const char* missingRootLine;
    // What the loader does without the file, appended to the line that
    // names it ("the engine has no torque curve"). May be empty.
    const char* consequence;
    // Whether LoadFile's result code is written on a line of its own, as
    // scene, object and profile files do.
    bool logsResultCode;
};

// One XML data file, opened once through one set of rules:
// - the path must pass dataFilePath and be a regular file;
// - the file must parse (entity processing on, white space preserved);
// - the root element must have the kind's name.
// Each failure gives, in this order, the result code (for the kinds that
// print it), the kind's missing-root line, and one line of the form
// "<path>: <what was wrong>[; <consequence>]"; root() is then null and the
// loader goes on without the file. Nothing throws, and an element of a
// failed file is never handed out. While a file is open, a problem logged
// without a file name (logFileProblem) is about it.
class DataFile
{
public:
    DataFile();
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Opens dataFilePath(folder, name). True when the file was read and has
    // its root (or, for a kind without one, was read).
    bool open(const std::string& folder, const std::string& name, const DataFileKind& kind);

    // The same for a file the program names itself (game.xml), which may
    // lie anywhere: everything but the data-folder check.
    bool openProgramFile(const std::string& path, const DataFileKind& kind);
    // Forgets the file: root() is null until the next open.
    void close();

    const std::string& path() const { return _path; }
    // The root element, or null when open failed.
    const tinyxml2::XMLElement* root() const { return _root; }
    // A top-level element of that name, for files of several roots; null
    // when open failed or there is none.
    const tinyxml2::XMLElement* topElement(const char* name) const;

    // The Description element below the root: author, name and comment,
    // logged by the loader where it chooses. A missing one gives the fixed
    // line "Description element not found" and empty texts.
    struct Description
    {
        bool found = false;
        std::string author;
        std::string name;
        std::string comment;

        // The three lines every data file's log shows under its heading:
        // "Author: ", then `nameLabel` with the name, then "Comment: ".
        void log(const char* nameLabel) const;
    };
    Description readDescription() const;

    // A problem with this file in our own words: "<path>: " followed by the
    // parts.
    template <typename... Parts>
    void report(const Parts&... parts) const
    {
        logFileProblem(_path, _path, ": ", parts...);
    }

    // Attribute readers: an absent attribute reads as "" and as zero.
    static const char* text(const tinyxml2::XMLElement* element, const char* attribute);
    // As by atof, without its NaN and infinity.
    static float number(const tinyxml2::XMLElement* element, const char* attribute);
    // As by a stream's >>, clamped to the int range.
    static int integer(const tinyxml2::XMLElement* element, const char* attribute);
    static glm::vec2 vec2(const tinyxml2::XMLElement* element, const char* attribute);
    static glm::vec3 vec3(const tinyxml2::XMLElement* element, const char* attribute);
    // A number within +-limit; one beyond it (or not finite) is clamped to
    // the nearest bound (NaN to 0) with one line naming the element, the
    // attribute and its text.
    float bounded(const tinyxml2::XMLElement* element, const char* attribute, float limit) const;
    // The same for each field of a vector.
    glm::vec3 boundedVec3(const tinyxml2::XMLElement* element, const char* attribute, float limit) const;

private:
    bool load(const DataFileKind& kind);
    bool fail(const DataFileKind& kind, const std::string& line);
    float clampToLimit(const tinyxml2::XMLElement* element, const char* attribute, float value, float limit) const;

    std::unique_ptr<tinyxml2::XMLDocument> _document;
    // While the file is open, problems that name no file are about it.
    std::unique_ptr<ProblemScope> _scope;
    const tinyxml2::XMLElement* _root = nullptr;
    bool _read = false;
    std::string _path;
};

#endif
