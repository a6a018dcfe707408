#include "resources/Log.h"

#include <iostream>

void writeLogLine(const std::string& line)
{
    std::cout << line << std::endl;
}

void writeErrorLine(const std::string& line)
{
    std::cerr << line << std::endl;
}
