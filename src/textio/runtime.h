// What the text I/O layer needs of the platform: the text window, the file
// system and the environment. The program installs the real ones at start-up;
// tests install fakes.
#pragma once

#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/text_window.h"
#include "textio/connection.h"
#include "textio/message_code.h"

namespace textio {

// Takes a failure instead of the diagnostic and the end of the run; it must
// not return (it throws).
using FailureHandler = void (*)(MessageCode code, const Connection* connection);

struct Runtime {
  // May be null when a failure handler is set and no console unit is used.
  platform::TextWindow* window = nullptr;
  platform::FileSystem* files = nullptr;
  const platform::Environment* environment = nullptr;
  // Caption of the end-of-run prompt: the program's base name.
  std::string program_name = "mapmerge";
  // When set, every failure goes here instead of ending the run: a check of
  // files gets each file's failure back and goes on with the next file.
  FailureHandler failure_handler = nullptr;
};

// Makes the runtime current and installs the window's close handler.
// Installing again (tests) also forgets every connection and the state of
// the end of the run.
void install_runtime(const Runtime& runtime);

const Runtime& runtime();
platform::TextWindow& window();
platform::FileSystem& files();
const platform::Environment& environment();

}  // namespace textio
