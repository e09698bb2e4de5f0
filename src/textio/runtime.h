// What the text I/O layer needs of the platform: the text window, the file
// system and the environment. The program installs the real ones at start-up;
// tests install fakes.
#pragma once

#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/text_window.h"

namespace textio {

struct Runtime {
  platform::TextWindow* window = nullptr;
  platform::FileSystem* files = nullptr;
  const platform::Environment* environment = nullptr;
  // Caption of the end-of-run prompt: the program's base name.
  std::string program_name = "mapmerge";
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
