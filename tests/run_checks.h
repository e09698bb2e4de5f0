// Assertions on the outcome of a scripted run, with failure messages that
// point at the first differing byte instead of printing whole files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "scripted_run.h"

namespace e2e {

// Bytes shown readably: printable ASCII as it is, everything else escaped.
inline std::string escaped(const std::string& bytes) {
  std::string shown;
  for (const unsigned char byte : bytes) {
    if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return shown;
}

inline ::testing::AssertionResult same_bytes(const std::string& actual,
                                             const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const auto [differs, unused] =
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const std::size_t at = static_cast<std::size_t>(differs - actual.begin());
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes, expected " << expected.size() << "; first difference at byte "
         << at << " (context from byte " << from << ")"
         << "\n  actual:   " << escaped(actual.substr(from, 120))
         << "\n  expected: " << escaped(expected.substr(from, 120));
}

// A sanitizer of a sanitizer build reported on standard error.
inline bool sanitizer_reported(const RunResult& result) {
  return result.errors.find("Sanitizer") != std::string::npos ||
         result.errors.find("runtime error:") != std::string::npos;
}

// The run ended by itself with exit status 0 and logged no diagnostic.
inline ::testing::AssertionResult succeeded(const RunResult& result) {
  if (result.timed_out) return ::testing::AssertionFailure() << "the run hung and was killed";
  if (sanitizer_reported(result)) return ::testing::AssertionFailure() << result.errors;
  if (result.signal != 0) {
    return ::testing::AssertionFailure() << "the run ended by signal " << result.signal;
  }
  if (result.exit_status != 0 || result.diag_written) {
    return ::testing::AssertionFailure()
           << "exit status " << result.exit_status << ", diagnostic log: " << escaped(result.diag)
           << "\nstandard error: " << result.errors;
  }
  return ::testing::AssertionSuccess();
}

// The run ended by itself with exit status 1 after logging exactly this text.
inline ::testing::AssertionResult failed_with(const RunResult& result, const std::string& logged) {
  if (result.timed_out) return ::testing::AssertionFailure() << "the run hung and was killed";
  if (sanitizer_reported(result)) return ::testing::AssertionFailure() << result.errors;
  if (result.signal != 0) {
    return ::testing::AssertionFailure() << "the run ended by signal " << result.signal;
  }
  if (result.exit_status != 1) {
    return ::testing::AssertionFailure() << "exit status " << result.exit_status << ", expected 1";
  }
  if (!result.diag_written) return ::testing::AssertionFailure() << "no diagnostic was logged";
  return same_bytes(result.diag, logged);
}

}  // namespace e2e
