#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "flow/startup.hpp"

namespace {

class DataDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        start = std::filesystem::current_path();
        root = std::filesystem::temp_directory_path() / ("soulrescue-flow-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "bin" / "data");
        std::filesystem::create_directories(root / "other");
    }
    void TearDown() override
    {
        std::filesystem::current_path(start);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path start, root;
};

}  // namespace

TEST_F(DataDirectory, AnExplicitDirectoryIsEntered)
{
    CommandLine line;
    line.data = (root / "other").string();
    std::string error;
    ASSERT_TRUE(enterDataDirectory(line, (root / "bin").string(), &error)) << error;
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), root / "other"));
}

TEST_F(DataDirectory, AMissingExplicitDirectoryIsAnErrorNamingIt)
{
    CommandLine line;
    line.data = (root / "nothing").string();
    std::string error;
    EXPECT_FALSE(enterDataDirectory(line, (root / "bin").string(), &error));
    EXPECT_NE(error.find("nothing"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::current_path(), start);
}

TEST_F(DataDirectory, DefaultIsTheDataDirectoryBesideTheExecutable)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(enterDataDirectory(line, (root / "bin").string(), &error));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), root / "bin" / "data"));
}

TEST_F(DataDirectory, WithoutOneBesideTheExecutableItStaysWhereItWasStarted)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(enterDataDirectory(line, (root / "other").string(), &error));
    EXPECT_EQ(std::filesystem::current_path(), start);
}
