#include "resources/Log.h"

#include <iostream>
#include <utility>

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
}  // namespace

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
    if (problemListener())
        problemListener()(file, line);
}
