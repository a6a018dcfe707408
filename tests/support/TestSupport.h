#ifndef LINDORA_TESTS_TESTSUPPORT_H
#define LINDORA_TESTS_TESTSUPPORT_H

#include <initializer_list>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

// A fresh directory under the system's temporary folder, removed with its
// contents on destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // Writes `content` to a file below the directory, creating folders.
    void write(const std::string& relativePath, const std::string& content) const;

private:
    std::string _path;
};

// Makes `dir` the working directory (the data folder) for its lifetime.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const std::string& dir);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::string _previous;
};

// A data folder of a test's own, the working directory while it lives:
// copies of the folders it names from a data folder (a bus's, the parts),
// beside which the test writes files of its own. The build's data folder
// is read by other test binaries at the same time and must not gain any.
class PrivateDataFolder
{
public:
    PrivateDataFolder(const std::string& from, std::initializer_list<const char*> copied);
    PrivateDataFolder(const PrivateDataFolder&) = delete;
    PrivateDataFolder& operator=(const PrivateDataFolder&) = delete;

    const std::string& path() const { return _dir.path(); }
    void write(const std::string& relativePath, const std::string& content) const { _dir.write(relativePath, content); }

private:
    TempDir _dir;
    std::unique_ptr<ScopedWorkingDirectory> _inside;  // left before _dir goes
};

// A bus file of a test's own (Buses/<name>/config.xml beside a copy of
// Buses/CityLiner): the default bus's automatic gearbox, engine and body,
// then `parts`.
std::string ownBusConfig(const std::string& parts);

std::string readFile(const std::string& path);

// Folder of the hostile sample files.
std::string hostileDir();

// Folder of the small images written by an image tool (tests/fixtures/images).
std::string toolImageDir();

// Component-wise EXPECT_NEAR of two vectors.
inline void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

#endif
