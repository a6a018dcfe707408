#ifndef LINDORA_BENCH_QUIETOUTPUT_H
#define LINDORA_BENCH_QUIETOUTPUT_H

#include <iostream>
#include <streambuf>

// Swallows standard output while it lives: the construction and destruction
// log lines of thousands of objects would otherwise cost more than what a
// benchmark measures and bury its figures.
class QuietOutput
{
public:
    QuietOutput() : _previous(std::cout.rdbuf(&_sink)) {}
    ~QuietOutput() { std::cout.rdbuf(_previous); }

    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    struct Sink : std::streambuf
    {
        int overflow(int c) override { return c; }
    } _sink;
    std::streambuf* _previous;
};

#endif
