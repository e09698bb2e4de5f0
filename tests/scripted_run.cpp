/*
 * Runs the program unattended inside a fresh temporary folder and collects what it left there. The
 * constructor creates the folder, and the write helpers fill it with answers and data files.
 * start() builds the environment, argv and descriptor actions, then spawns the program with
 * posix_spawn. finish() polls for that pid until the time limit, kills a hang, and reads the
 * console, diagnostic log, stdout and stderr files back. The file names diag.log, stdout.txt and
 * stderr.txt must match between start() and finish(), and the destructor deletes the whole tree.
 */
#include "scripted_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A run that takes longer than this is taken as hanging: it is killed and the
// test fails. Normal runs end in well under a second.
constexpr std::chrono::seconds time_limit{20};

// Variables passed on from the test's own environment, so that a sanitizer
// build of the program reports the way the build asks for.
constexpr const char* passed_on[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS",
                                     "TSAN_OPTIONS"};

// Reads errno when called, so it must come before any other call that could change errno.
std::runtime_error system_error(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// Owns one file-actions object from init to destroy, so every return or throw out of start()
// releases it; copying is deleted because a copy would destroy the same object twice.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Same ownership rule as SpawnActions, for the spawn attributes.
class SpawnAttributes {
 public:
  SpawnAttributes() { posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

ScriptedRun::ScriptedRun(DataFolder folder) {
  // mkdtemp rewrites the trailing six X's in place, which is why the pattern is a writable
  // std::string passed by data().
  std::string pattern = (fs::temp_directory_path() / "mapmerge-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw system_error("mkdtemp");
  // Canonical, so root() and every path built from it are absolute and free of symbolic links.
  root_ = fs::canonical(pattern);
  fs::create_directories(drive());
  fs::create_directories(root_ / "home");
  // With DataFolder::absent only drive/ and home/ exist, so data_folder() names a folder that is
  // not there.
  if (folder == DataFolder::present) fs::create_directories(data_folder());
}

ScriptedRun::~ScriptedRun() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void ScriptedRun::answers(const std::vector<std::string>& lines, LineEnd line_end) const {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    // Every line gets the ending, the last one too: {"1", "out"} with crlf gives "1\r\nout\r\n".
    bytes += line_end == LineEnd::crlf ? "\r\n" : "\n";
  }
  write_file(answers_path(), bytes);
}

void ScriptedRun::write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void ScriptedRun::write_data_file(std::string_view name, std::string_view bytes) const {
  write_file(data_folder() / name, bytes);
}

void ScriptedRun::write_measurement(std::string_view name,
                                    const std::vector<Record>& records) const {
  write_data_file(name, merged_layout(records));
}

std::string ScriptedRun::read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ScriptedRun::read_data_file(std::string_view name) const {
  return read_file(data_folder() / name);
}

bool ScriptedRun::data_file_exists(std::string_view name) const {
  return fs::exists(data_folder() / name);
}

int ScriptedRun::start(const RunOptions& options) const {
  const char* binary = std::getenv("MAPMERGE_BINARY");
  if (binary == nullptr || *binary == '\0') {
    throw std::runtime_error("MAPMERGE_BINARY names no program");
  }
  const fs::path console = console_path();
  const fs::path diag = root_ / "diag.log";
  const fs::path window = root_ / "stdout.txt";
  const fs::path errors = root_ / "stderr.txt";
  // Removed up front so that leftovers of an earlier run in the same folder cannot be read back by
  // finish() as this run's output.
  fs::remove(console);
  fs::remove(diag);

  std::vector<std::string> environment = {
      "TIXO_ACCEPT=" + answers_path().string(),    "TIXO_TYPE=" + console.string(),
      "TIXO_DIAGNOSTIC_LOG_FILE=" + diag.string(), "HOME=" + (root_ / "home").string(),
      "XDG_DATA_HOME=" + xdg_data_home().string(), "LANG=C",
  };
  if (!options.stack_trace) environment.push_back("TIXO_DISABLE_STACK_TRACE=1");
  if (!options.display_diagnostics) environment.push_back("TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1");
  if (options.set_drive_variable) environment.push_back("MAPMERGE_DRIVE_D=" + drive().string());
  // A variable unset in the test's environment is skipped rather than passed on empty.
  for (const char* name : passed_on) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  // An entry of the options replaces the run's own entry of that name; a
  // bare name leaves the variable out.
  for (const std::string& entry : options.environment) {
    const std::size_t equals = entry.find('=');
    // The name keeps its '=' so that "HOME" removes "HOME=..." but not a longer name such as
    // "HOMEDIR=...". A bare "TIXO_ACCEPT" removes the answers entry and adds nothing, and
    // "COLUMNS=200" replaces or adds COLUMNS.
    const std::string name = entry.substr(0, equals) + "=";
    std::erase_if(environment, [&](const std::string& own) { return own.starts_with(name); });
    if (equals != std::string::npos) environment.push_back(entry);
  }
  std::vector<char*> envp;
  // envp points into the strings of environment, which must stay unchanged until posix_spawn
  // returns.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // An absolute options.program replaces the whole path under std::filesystem's operator/, while a
  // plain name resolves beside the binary.
  std::string program = options.program.empty()
                            ? std::string(binary)
                            : (fs::path(binary).parent_path() / options.program).string();
  std::vector<std::string> arguments = options.arguments;
  std::vector<char*> argv = {program.data()};
  // Under a limit the shell comes first: it sets the limit and execs the
  // program with the same arguments ($0 and $@).
  std::string shell = "/bin/sh";
  std::string shell_option = "-c";
  // With limit "-v 20000", argv becomes sh -c "ulimit -v 20000 && exec "$0" "$@"" followed by
  // program and its arguments, so sh takes program as $0 and the rest as $@.
  std::string shell_script = "ulimit " + options.limit + " && exec \"$0\" \"$@\"";
  if (!options.limit.empty()) {
    argv = {shell.data(), shell_option.data(), shell_script.data(), program.data()};
  }
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnActions actions;
  const std::string input =
      options.standard_input.empty() ? std::string("/dev/null") : options.standard_input;
  posix_spawn_file_actions_addopen(actions.get(), 0, input.c_str(), O_RDONLY, 0);
  const std::string output =
      options.standard_output.empty() ? window.string() : options.standard_output;
  // Removed even when output goes elsewhere, so finish() then reads an empty window instead of a
  // stale one.
  fs::remove(window);
  posix_spawn_file_actions_addopen(actions.get(), 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(actions.get(), 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // File actions run in the order added, so these closes come after the three opens and override
  // them.
  for (int fd : options.closed_descriptors) posix_spawn_file_actions_addclose(actions.get(), fd);
  // A limit on descriptors counts from the standard three: none that the
  // test's own runner left open comes along.
  if (!options.limit.empty()) posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  posix_spawn_file_actions_addchdir_np(actions.get(), root_.c_str());
  SpawnAttributes attributes;
  // The child starts with no blocked signals and default handling of these four, whatever the test
  // process itself blocks or ignores; the flags are needed for either setting to apply.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) sigaddset(&defaults, signal_number);
  posix_spawnattr_setsigmask(attributes.get(), &no_signals);
  posix_spawnattr_setsigdefault(attributes.get(), &defaults);
  posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a usable path as it stands.
  if (const int error =
          posix_spawn(&pid, argv[0], actions.get(), attributes.get(), argv.data(), envp.data());
      error != 0) {
    // posix_spawn returns its error instead of setting errno.
    errno = error;
    throw system_error("cannot start " + program);
  }
  return pid;
}

RunResult ScriptedRun::finish(int pid) const {
  RunResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  for (;;) {
    // WNOHANG returns 0 while the child still runs, so the loop polls every 5 ms until the
    // deadline.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw system_error("waitpid");
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      // The blocking wait after SIGKILL reaps the child and fills status, so a hang also reports
      // signal SIGKILL.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A signalled run leaves exit_status at its initial -1.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);

  const fs::path diag = root_ / "diag.log";
  result.console = read_file(console_path());
  // Taken from existence, so an empty log still counts as written even though diag is "" in both
  // cases.
  result.diag_written = fs::exists(diag);
  result.diag = read_file(diag);
  result.window = read_file(root_ / "stdout.txt");
  result.errors = read_file(root_ / "stderr.txt");
  return result;
}

}  // namespace e2e
