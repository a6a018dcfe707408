#ifndef LINDORA_RESOURCES_LOG_H
#define LINDORA_RESOURCES_LOG_H

#include <functional>
#include <sstream>
#include <string>

// One line of our own wording, written whole and flushed, so that a crash
// right after it still leaves it on the log and two lines never run
// together. The fixed lines that tools and tests look for word for word
// ("Resource istnieje...", the destructor lines) stay written where they
// are; these helpers are for everything else. Progress and refusals of bad data go to
// standard output, failures that end the program to standard error.
void writeLogLine(const std::string& line);
void writeErrorLine(const std::string& line);

// logLine("Font ", path, ": pixel size ", size, " is not positive") streams
// its parts with default formatting into one line on standard output.
template <typename... Parts>
void logLine(const Parts&... parts)
{
    std::ostringstream line;
    (line << ... << parts);
    writeLogLine(line.str());
}

// The same on standard error.
template <typename... Parts>
void logError(const Parts&... parts)
{
    std::ostringstream line;
    (line << ... << parts);
    writeErrorLine(line.str());
}

// A problem with one data file: a file refused or left out, a value out of
// range, a part skipped. Written like logLine (on standard output, or with
// logFileProblemOnError on standard error, where the program's sound-file
// errors go), and handed to the problem listener when one is set: the data
// checker (lindora --check) collects them by file. `file` is the data file
// the line is about, as the loader names it.
using ProblemListener = std::function<void(const std::string& file, const std::string& line)>;
// Replaces the listener; an empty one (the game's) only writes the lines.
void setProblemListener(ProblemListener listener);

// The data file being loaded while it lives: a problem logged with an empty
// file name (by code that does not know the file, such as a physics shape
// made from it) is said to be about the innermost file in scope.
class ProblemScope
{
public:
    explicit ProblemScope(const std::string& file);
    ~ProblemScope();
    ProblemScope(const ProblemScope&) = delete;
    ProblemScope& operator=(const ProblemScope&) = delete;
};
void writeProblemLine(const std::string& file, const std::string& line, bool onError);

template <typename... Parts>
void logFileProblem(const std::string& file, const Parts&... parts)
{
    std::ostringstream line;
    (line << ... << parts);
    writeProblemLine(file, line.str(), false);
}

template <typename... Parts>
void logFileProblemOnError(const std::string& file, const Parts&... parts)
{
    std::ostringstream line;
    (line << ... << parts);
    writeProblemLine(file, line.str(), true);
}

#endif
