/*
 * Opens XML data files and reads their attributes, turning failures into log lines and a false
 * result. Both ways of opening first drop the previous document and record the new path. A file
 * named by data then has its path checked, and one shared loading step parses the file and looks
 * for the root element. Failures in that step end in one place, which clears the root and writes
 * the lines. The bounded readers add a clamp that logs what it replaced.
 */
#include "resources/DataFile.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include <tinyxml2.h>

#include "resources/DataPath.h"
#include "scene/Helpers.h"

namespace fs = std::filesystem;
using tinyxml2::XMLElement;

namespace
{

bool isAbsoluteName(const std::string& name)
{
    const fs::path path(name);
    // On Windows "C:x" has a root name and "/x" a root directory, yet neither counts as absolute
    // there, so all three tests are needed.
    return path.is_absolute() || path.has_root_name() || path.has_root_directory();
}

std::string withConsequence(const std::string& line, const std::string& consequence)
{
    return consequence.empty() ? line : line + "; " + consequence;
}

}  // namespace

std::string dataFilePath(const std::string& folder, const std::string& name, const std::string& consequence)
{
    if (name.empty())
        return std::string();
    const std::string path = folder + name;
    // The line quotes what was refused: an absolute name alone, otherwise the joined path, such as
    // "Parts/../../x".
    const std::string& refused = isAbsoluteName(name) ? name : path;
    if (isAbsoluteName(name) || !isInsideDataFolderQuiet(path))
    {
        logFileProblem("", withConsequence("Refused path outside the data folder: \"" + refused + "\"", consequence));
        return std::string();
    }
    return path;
}

DataFile::DataFile() = default;
DataFile::~DataFile() = default;

void DataFile::close()
{
    // _root points into the document, so both go together. Element pointers and attribute texts
    // handed out earlier are invalid after this, and also after the next open, which starts here.
    _scope.reset();
    _document.reset();
    _root = nullptr;
    _read = false;
}

bool DataFile::open(const std::string& folder, const std::string& name, const DataFileKind& kind)
{
    close();
    _path = folder + name;
    const std::string consequence = kind.consequence != nullptr ? kind.consequence : "";

    if (isAbsoluteName(name) || !isInsideDataFolderQuiet(_path))
    {
        // Treated as a missing file, but said as what it is.
        if (kind.logsResultCode)
            logLine(tinyxml2::XML_ERROR_FILE_NOT_FOUND);
        if (kind.missingRootLine != nullptr && *kind.missingRootLine != '\0')
            logLine(kind.missingRootLine);
        // Called for its log line only; the returned path is not used.
        dataFilePath(folder, name, consequence);
        return false;
    }
    return load(kind);
}

bool DataFile::openProgramFile(const std::string& path, const DataFileKind& kind)
{
    close();
    _path = path;
    return load(kind);
}

bool DataFile::load(const DataFileKind& kind)
{
    // Something that exists but is not a regular file is not handed to the
    // parser: its size would be whatever seeking a directory returns.
    std::error_code error;
    // The error_code overload does not throw. A missing file, or one whose status cannot be read,
    // does not count as existing here and goes on to LoadFile, which reports the error.
    const fs::file_status status = fs::status(_path, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
        if (kind.logsResultCode)
            logLine(tinyxml2::XML_ERROR_FILE_NOT_FOUND);
        return fail(kind, "not a regular file");
    }

    _document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError result = _document->LoadFile(_path.c_str());
    if (kind.logsResultCode)
        logLine(result);
    if (result != tinyxml2::XML_SUCCESS)
        return fail(kind, std::string("cannot be read (") + tinyxml2::XMLDocument::ErrorIDToName(result) + ")");
    // _document is non-null after a failed parse too, so topElement() relies on this flag instead.
    _read = true;
    _scope = std::make_unique<ProblemScope>(_path);

    // Success with _root still null: for such a kind only the result of opening tells whether the
    // file was read.
    if (kind.root == nullptr)
        return true;
    _root = _document->FirstChildElement(kind.root);
    if (_root == nullptr)
        return fail(kind, std::string("no ") + kind.root + " root element");
    return true;
}

bool DataFile::fail(const DataFileKind& kind, const std::string& line)
{
    _root = nullptr;
    _scope.reset();
    if (kind.missingRootLine != nullptr && *kind.missingRootLine != '\0')
        logLine(kind.missingRootLine);
    // The scope is already gone, but report() passes _path itself, so the line still names this
    // file.
    report(withConsequence(line, kind.consequence != nullptr ? kind.consequence : ""));
    return false;
}

const XMLElement* DataFile::topElement(const char* name) const
{
    return _read ? _document->FirstChildElement(name) : nullptr;
}

DataFile::Description DataFile::readDescription() const
{
    Description description;
    const XMLElement* element = _root != nullptr ? _root->FirstChildElement("Description") : nullptr;
    if (element == nullptr)
    {
        logLine("Description element not found");
        return description;
    }
    // Set as soon as the element exists; a missing attribute only leaves its text empty. The texts
    // are copied into strings, so they outlive the document.
    description.found = true;
    description.author = text(element, "author");
    description.name = text(element, "name");
    description.comment = text(element, "comment");
    return description;
}

void DataFile::Description::log(const char* nameLabel) const
{
    logLine("Author: ", author);
    logLine(nameLabel, name);
    logLine("Comment: ", comment);
}

const char* DataFile::text(const XMLElement* element, const char* attribute)
{
    const char* value = element->Attribute(attribute);
    // The pointer belongs to the element's document; copy the text if it must survive close().
    return value != nullptr ? value : "";
}

float DataFile::number(const XMLElement* element, const char* attribute)
{
    return XMLstringToFloat(text(element, attribute));
}

int DataFile::integer(const XMLElement* element, const char* attribute)
{
    return toInt(text(element, attribute));
}

glm::vec2 DataFile::vec2(const XMLElement* element, const char* attribute)
{
    return XMLstringToVec2(text(element, attribute));
}

glm::vec3 DataFile::vec3(const XMLElement* element, const char* attribute)
{
    return XMLstringToVec3(text(element, attribute));
}

float DataFile::clampToLimit(const XMLElement* element, const char* attribute, float value, float limit) const
{
    if (std::isfinite(value) && std::fabs(value) <= limit)
        return value;
    // NaN is handled first because copysign would turn it into one of the bounds. With a limit of
    // 100, -250 and minus infinity both give -100; a value of exactly 100 was returned above.
    const float used = std::isnan(value) ? 0.0f : std::copysign(limit, value);
    report(element->Name(), " ", attribute, " \"", text(element, attribute), "\" is not a number within +-", limit,
           "; ", used, " used");
    return used;
}

float DataFile::bounded(const XMLElement* element, const char* attribute, float limit) const
{
    return clampToLimit(element, attribute, number(element, attribute), limit);
}

glm::vec3 DataFile::boundedVec3(const XMLElement* element, const char* attribute, float limit) const
{
    const glm::vec3 v = vec3(element, attribute);
    // One bad field sends all three through the clamp, which returns the good ones unchanged and
    // logs once for each bad one. With a limit of 10, (3, 20, -50) becomes (3, 10, -10) with two
    // lines, each quoting the whole attribute text.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > limit)
            return glm::vec3(clampToLimit(element, attribute, v.x, limit), clampToLimit(element, attribute, v.y, limit),
                             clampToLimit(element, attribute, v.z, limit));
    return v;
}
