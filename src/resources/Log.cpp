#include "resources/Log.h"

#include <iostream>
#include <utility>
#include <vector>

void writeLogLine(const std::string& line)
{
    std::cout << line << std::endl;
}

void writeErrorLine(const std::string& line)
{
    std::cerr << line << std::endl;
}

namespace
{
ProblemListener& problemListener()
{
    static ProblemListener listener;
    return listener;
}

// Innermost last. A scope leaves by its own entry, so that one ending out of
// order (a file closed before a file opened after it) takes no other along.
std::vector<std::pair<const ProblemScope*, std::string>>& problemScopes()
{
    static std::vector<std::pair<const ProblemScope*, std::string>> scopes;
    return scopes;
}
}  // namespace

ProblemScope::ProblemScope(const std::string& file)
{
    problemScopes().emplace_back(this, file);
}

ProblemScope::~ProblemScope()
{
    auto& scopes = problemScopes();
    for (auto entry = scopes.end(); entry != scopes.begin();)
        if ((--entry)->first == this)
        {
            scopes.erase(entry);
            break;
        }
}

void setProblemListener(ProblemListener listener)
{
    problemListener() = std::move(listener);
}

void writeProblemLine(const std::string& file, const std::string& line, bool onError)
{
    if (onError)
        writeErrorLine(line);
    else
        writeLogLine(line);
    if (!problemListener())
        return;
    if (file.empty() && !problemScopes().empty())
        problemListener()(problemScopes().back().second, line);
    else
        problemListener()(file, line);
}
