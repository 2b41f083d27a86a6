// halvex-cli as a user runs it: a process, its exit status, its messages and its files.
#include "CodecRuns.h"
#include "ProcessRunner.h"
#include "SampleData.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

using samples::Bytes;
using samples::ProcessResult;

ProcessResult Cli(const std::vector<std::string>& arguments) {
    return samples::RunProcess(HALVEX_CLI_PATH, arguments);
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class CliTest : public testing::Test {
protected:
    samples::TempFolder folder;
    std::string Path(const std::string& name) const { return folder.Path(name); }
};

TEST_F(CliTest, HelpForTheProgramAndEachCommand) {
    const ProcessResult program = Cli({"--help"});
    EXPECT_EQ(program.exitStatus, 0);
    for (const char* command : {"lzh decode", "lzh encode", "rle decode", "rle encode"}) {
        EXPECT_NE(program.standardOutput.find(command), std::string::npos) << command;
    }
    const ProcessResult command = Cli({"lzh", "decode", "--help"});
    EXPECT_EQ(command.exitStatus, 0);
    EXPECT_NE(command.standardOutput.find("usage: halvex-cli lzh decode IN OUT --size N"),
              std::string::npos);
    EXPECT_EQ(Cli({}).exitStatus, 2);
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndTouchNoFile) {
    folder.WriteFile("in.bin", {1, 2, 3});
    const std::vector<std::string> in = {Path("in.bin"), Path("out.bin")};
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"lzh", "decode", in[0], in[1]}, "option --size is required"},
        {{"lzh", "decode", in[0], in[1], "--size", "1G"}, "not '1G'"},
        {{"lzh", "decode", in[0], in[1], "--size", "0x"}, "not '0x'"},
        {{"lzh", "decode", in[0], in[1], "--size", "100000000"}, "at most 32 bits"},
        {{"lzh", "decode", in[0], in[1], "--size"}, "needs a value"},
        {{"lzh", "encode", in[0], in[1], "--fast"}, "unknown option '--fast'"},
        {{"rle", "encode", in[0]}, "expected 2 file arguments, got 1"},
        {{"zip", "encode", in[0], in[1]}, "unknown command 'zip encode'"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProcessResult result = Cli(arguments);
        EXPECT_EQ(result.exitStatus, 2) << message;
        EXPECT_NE(result.standardError.find(message), std::string::npos) << result.standardError;
    }
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"in.bin"});
}

TEST_F(CliTest, BothCodecsRoundTripAFile) {
    const Bytes data = samples::TileLikeData(50000);
    folder.WriteFile("tiles.bin", data);
    for (const std::string codec : {"lzh", "rle"}) {
        const ProcessResult encoded =
            Cli({codec, "encode", Path("tiles.bin"), Path("tiles." + codec)});
        ASSERT_EQ(encoded.exitStatus, 0) << encoded.standardError;
        std::vector<std::string> decode = {codec, "decode", Path("tiles." + codec),
                                           Path("back.bin")};
        if (codec == "lzh") {
            decode.insert(decode.end(), {"--size", "$C350"});
        }
        const ProcessResult decoded = Cli(decode);
        ASSERT_EQ(decoded.exitStatus, 0) << decoded.standardError;
        EXPECT_EQ(folder.ReadFile("back.bin"), data) << codec;
    }
    EXPECT_EQ(folder.ReadFile("tiles.lzh"), samples::LzhEncoded(data));
    EXPECT_EQ(folder.ReadFile("tiles.rle"), samples::RleEncoded(data).block);
}

TEST_F(CliTest, AnExistingOutputIsReplacedWhole) {
    folder.WriteFile("in.bin", {1, 2, 3, 4});
    folder.WriteFile("out.bin", samples::RandomData(1000));
    ASSERT_EQ(Cli({"rle", "encode", Path("in.bin"), Path("out.bin")}).exitStatus, 0);
    EXPECT_EQ(folder.ReadFile("out.bin"), samples::RleEncoded({1, 2, 3, 4}).block);
}

TEST_F(CliTest, ErrorsExitWithOneInOneLineNamingTheFileAndLeaveNoOutput) {
    folder.WriteFile("zeros.bin", Bytes(65537, 0));
    folder.WriteFile("cut.lzh", [] {
        Bytes stream = samples::LzhEncoded(samples::RandomData(3000));
        stream.resize(stream.size() / 2);
        return stream;
    }());
    folder.WriteFile("cut.rle", {0x00, 0x00, 0x01, 0x00, 0x17});
    folder.WriteFile("huge.rle", {0x7F, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0xFF});
    folder.WriteFile("tiny.rle", {0x00, 0x00});
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"lzh", "encode", Path("missing.bin"), Path("out.bin")},
         {"cannot open '" + Path("missing.bin") + "'"}},
        {{"lzh", "decode", Path("cut.lzh"), Path("out.bin"), "--size", "BB8"},
         {Path("cut.lzh"), "cut short"}},
        {{"lzh", "decode", Path("cut.lzh"), Path("out.bin"), "--size", "1000001"},
         {"--size", "16 MiB"}},
        {{"rle", "decode", Path("cut.rle"), Path("out.bin")}, {Path("cut.rle"), "cut short"}},
        {{"rle", "decode", Path("huge.rle"), Path("out.bin")}, {Path("huge.rle"), "16 MiB"}},
        {{"rle", "decode", Path("tiny.rle"), Path("out.bin")}, {Path("tiny.rle"), "too short"}},
        {{"rle", "encode", Path("zeros.bin"), Path("out.bin")},
         {Path("zeros.bin"), "Unsupported repeat count: 131073", "nothing was written"}},
        {{"rle", "encode", Path("tiny.rle"), Path("no-such-folder/out.bin")},
         {"cannot create '" + Path("no-such-folder/out.bin") + "'"}},
    };
    for (const auto& [arguments, fragments] : cases) {
        const ProcessResult result = Cli(arguments);
        EXPECT_EQ(result.exitStatus, 1) << result.standardError;
        EXPECT_EQ(LineCount(result.standardError), 1u) << result.standardError;
        for (const std::string& fragment : fragments) {
            EXPECT_NE(result.standardError.find(fragment), std::string::npos)
                << result.standardError;
        }
    }
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"cut.lzh", "cut.rle", "huge.rle",
                                                            "tiny.rle", "zeros.bin"}));
}

} // namespace
} // namespace halvex
