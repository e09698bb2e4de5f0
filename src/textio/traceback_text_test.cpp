/*
 * Checks the traceback text byte for byte. A TextBuffer drops a piece that would overflow, whole.
 * The short form gives aligned rows with Unknown for missing parts, and short or full source
 * paths. The fault note follows the frames, and the long form gives the register lines and then a
 * ruled block per frame. The expected addresses are formatted with the platform's own segment
 * values, so the test holds whatever the host's selectors are.
 */
#include "textio/traceback_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace textio {
namespace {

std::string traceback(const std::vector<platform::StackFrame>& frames, bool faulted,
                      const TracebackStyle& style, const platform::Fault* fault = nullptr) {
  // 16384 bytes, the same size as a Piece, is room for every traceback in these tests.
  std::vector<char> bytes(16384);
  TextBuffer out(bytes.data(), bytes.size());
  add_traceback(out, frames, faulted, style, fault);
  return std::string(out.text());
}

platform::StackFrame sample_frame() {
  platform::StackFrame frame;
  frame.image = "mapmerge";
  frame.pc = 0x1A2B;
  frame.routine.assign("read_measurement_file");
  frame.line = 21;
  frame.source_path = "/src/datafiles/measurement_file.cpp";
  // The addresses are wider than 32 bits to exercise the 16-digit fields; pc is a separate value
  // that only the short form's PC column shows.
  frame.address = 0x5555'0000'1A2B;
  frame.return_address = 0x5555'0000'3C4D;
  frame.frame_address = 0x7FFF'0000'0100;
  frame.stack_address = 0x7FFF'0000'00C0;
  frame.parameter_words = {7, 0x10, 0, 0xFFFF'FFFF'FFFF'FFFF};
  return frame;
}

TEST(TextBuffer, PieceThatWouldNotFitIsLeftOutWhole) {
  char bytes[10];
  TextBuffer out(bytes, sizeof bytes, 0);
  out.add("12345");
  // After "12345", five bytes remain. Six bytes are rejected and four fit, which leaves one byte:
  // "0" fills it and "x" then finds no room.
  out.add("678901");  // one byte too many
  out.add("6789");
  EXPECT_EQ(out.text(), "123456789");
  out.add("0");
  out.add("x");
  EXPECT_EQ(out.text(), "1234567890");
}

TEST(Traceback, RowsUnderTheHeaderWithUnknownWhereNothingIsKnown) {
  platform::StackFrame unknown;
  // A frame with only its PC set shows Unknown for image, routine, line and source.
  unknown.pc = 0xABC;
  const std::string text = traceback({sample_frame(), unknown}, false, {});
  EXPECT_EQ(text,
            "Image              PC        Routine            Line        Source             \n"
            "mapmerge           00001A2B  read_measurement_          21  measurement_file.cpp\n"
            "Unknown            00000ABC  Unknown               Unknown  Unknown\n");
  const std::string full = traceback({sample_frame()}, false, {.full_source = true});
  EXPECT_TRUE(full.ends_with("  /src/datafiles/measurement_file.cpp\n")) << full;
}

TEST(Traceback, FaultInTheWalkIsNotedAfterTheRows) {
  const std::string text = traceback({sample_frame()}, true, {});
  EXPECT_TRUE(text.ends_with("measurement_file.cpp\n\nStack trace terminated abnormally.\n"));
  // With no frames, the long form is only its header followed by the note.
  const std::string verbose = traceback({}, true, {.verbose = true});
  EXPECT_EQ(verbose,
            "Traceback symbolic or hex stack dump follows:\n\n"
            "\nStack trace terminated abnormally.\n");
}

TEST(Traceback, LongFormGivesABlockPerFrame) {
  const platform::Segments s = platform::segments();
  char addresses[512];
  std::snprintf(addresses, sizeof addresses,
                "PC          %4.4X:0000555500001A2B (%d-bit)\n"
                "Return      %4.4X:0000555500003C4D (%d-bit)\n"
                "Frame       %4.4X:00007FFF00000100 (%d-bit)\n"
                "Stack       %4.4X:00007FFF000000C0 (%d-bit)\n",
                s.code, s.address_bits, s.code, s.address_bits, s.stack, s.address_bits, s.stack,
                s.address_bits);
  const std::string block =
      "Image       mapmerge\n"
      "Routine     read_measurement_file\n"
      "Source      measurement_file.cpp\n"
      "Line        21\n" +
      std::string(addresses) +
      "Parameters  0000000000000007 0000000000000010 0000000000000000 FFFFFFFFFFFFFFFF\n\n";
  // The 20 characters of the title plus 52 dashes make the 72-column rule.
  const std::string rule1 = "--------- Frame # 1 " + std::string(52, '-') + "\n";
  const std::string rule2 = "--------- Frame # 2 " + std::string(52, '-') + "\n";
  EXPECT_EQ(traceback({sample_frame(), sample_frame()}, false, {.verbose = true}),
            "Traceback symbolic or hex stack dump follows:\n\n" + rule1 + block + rule2 + block);
}

TEST(Traceback, LongFormOfAProcessorExceptionShowsTheRegistersFirst) {
  platform::Fault fault;
  fault.signal_name = "SIGSEGV";
  fault.address = 0x10;
  fault.registers[0] = {"RAX", 1};
  fault.registers[1] = {"RBX", 2};
  fault.registers[2] = {"RCX", 3};
  fault.registers[3] = {"RIP", 0x5555'0000'1A2B};
  // register_count limits the output to the four registers set here.
  fault.register_count = 4;
  const std::string text = traceback({sample_frame()}, false, {.verbose = true}, &fault);
  const std::string start =
      "Traceback symbolic or hex stack dump follows:\n\n"
      "Registers at the exception (SIGSEGV, address 0000000000000010):\n"
      "RAX    0000000000000001  RBX    0000000000000002  RCX    0000000000000003\n"
      "RIP    0000555500001A2B\n"
      "\n"
      "--------- Frame # 1 ";
  // Only the start is compared: the header, then the registers, then the blank line, then the
  // first frame's rule.
  EXPECT_EQ(text.substr(0, start.size()), start);
  // The short form has no room for registers.
  EXPECT_EQ(traceback({sample_frame()}, false, {}, &fault).find("RAX"), std::string::npos);
}

}  // namespace
}  // namespace textio
