#include "platform/fault_signals.h"

#include <errno.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>

#include "platform/guarded_run.h"
#include "platform/terminal_mode.h"

namespace platform {
namespace {

// The handler only records the fault and captures the frames, on this stack;
// a stack overflow leaves it the only stack there is. The unwinder and a
// sanitizer's checks around it fit many times over.
constexpr std::size_t alternate_stack_size = 256 * 1024;

// A fault address this close below the watched stack's lowest usable byte
// is taken as the stack having run over its end (guard page included).
constexpr std::uintptr_t overflow_reach = 64 * 1024;

std::atomic<FaultSink> installed_sink{nullptr};
std::atomic<pthread_t> watched_thread{};
std::atomic<bool> watching{false};
std::atomic<bool> handling{false};
// The lowest usable address of the watched thread's stack, and its guard.
std::uintptr_t stack_low = 0;
std::uintptr_t stack_guard = 0;

// Where the watched thread resumes after a fault, outside signal context, and
// the fault recorded for it: reserved beforehand, since the handler may take
// no memory.
sigjmp_buf landing;
Fault recorded;
// Set while the handler captures the frames of a fault: a fault then ends
// the capture.
std::atomic<bool> capturing{false};
// Set once a fault has been recorded, with the fault's signal.
std::atomic<bool> recorded_once{false};
int recorded_signal = SIGSEGV;

// Writes text to standard error with write(2) alone: safe in a handler.
void say(const char* text) {
  std::size_t left = strlen(text);
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

const char* name_of(int signal_number) {
  switch (signal_number) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    default:
      return "SIGILL";
  }
}

[[noreturn]] void give_up(int signal_number, const char* where) {
  say(program_invocation_short_name);
  say(": processor exception (");
  say(name_of(signal_number));
  say(") ");
  say(where);
  say("; the run ends without a diagnostic\n");
  restore_terminal_settings();
  ::_exit(1);
}

std::uintptr_t fault_pc(const ucontext_t& context) {
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(context.uc_mcontext.pc);
#else
  (void)context;
  return 0;
#endif
}

std::uintptr_t fault_sp(const ucontext_t& context) {
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(context.uc_mcontext.sp);
#else
  (void)context;
  return 0;
#endif
}

void copy_registers(const ucontext_t& context, Fault& fault) {
  std::size_t n = 0;
  const auto add = [&](const char* name, std::uint64_t value) {
    if (n < Fault::max_registers) fault.registers[n++] = Register{name, value};
  };
#if defined(__x86_64__)
  const greg_t* r = context.uc_mcontext.gregs;
  const auto u = [](greg_t value) { return static_cast<std::uint64_t>(value); };
  add("RAX", u(r[REG_RAX]));
  add("RBX", u(r[REG_RBX]));
  add("RCX", u(r[REG_RCX]));
  add("RDX", u(r[REG_RDX]));
  add("RSI", u(r[REG_RSI]));
  add("RDI", u(r[REG_RDI]));
  add("RBP", u(r[REG_RBP]));
  add("RSP", u(r[REG_RSP]));
  add("R8", u(r[REG_R8]));
  add("R9", u(r[REG_R9]));
  add("R10", u(r[REG_R10]));
  add("R11", u(r[REG_R11]));
  add("R12", u(r[REG_R12]));
  add("R13", u(r[REG_R13]));
  add("R14", u(r[REG_R14]));
  add("R15", u(r[REG_R15]));
  add("RIP", u(r[REG_RIP]));
  add("EFLAGS", u(r[REG_EFL]));
  add("CS", u(r[REG_CSGSFS]) & 0xFFFF);
  add("TRAPNO", u(r[REG_TRAPNO]));
  add("ERR", u(r[REG_ERR]));
  add("CR2", u(r[REG_CR2]));
#elif defined(__aarch64__)
  static constexpr const char* names[31] = {"X0",  "X1",  "X2",  "X3",  "X4",  "X5",  "X6",  "X7",
                                            "X8",  "X9",  "X10", "X11", "X12", "X13", "X14", "X15",
                                            "X16", "X17", "X18", "X19", "X20", "X21", "X22", "X23",
                                            "X24", "X25", "X26", "X27", "X28", "FP",  "LR"};
  for (int i = 0; i < 31; ++i) add(names[i], context.uc_mcontext.regs[i]);
  add("SP", context.uc_mcontext.sp);
  add("PC", context.uc_mcontext.pc);
  add("PSTATE", context.uc_mcontext.pstate);
#else
  add("PC", fault_pc(context));
#endif
  fault.register_count = n;
}

FaultKind kind_of(int signal_number, const siginfo_t& info, const ucontext_t& context) {
  switch (signal_number) {
    case SIGSEGV: {
      const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
      const std::uintptr_t sp = fault_sp(context);
      const std::uintptr_t floor = stack_low - stack_guard - overflow_reach;
      const bool address_at_end = address >= floor && address < stack_low;
      const bool sp_at_end = sp >= floor && sp < stack_low + 256;
      return address_at_end || sp_at_end ? FaultKind::stack_overflow : FaultKind::access_violation;
    }
    case SIGBUS:
      return FaultKind::bus_error;
    case SIGFPE:
      return info.si_code == FPE_INTDIV ? FaultKind::integer_divide_by_zero
                                        : FaultKind::floating_point;
    default:
      return FaultKind::illegal_instruction;
  }
}

// The recorder under the handler of guarded_run.h: a fault inside a guarded
// body has gone back to its guard before this is called.
void on_fault(int signal_number, void* raw_info, void* raw_context) {
  const siginfo_t* info = static_cast<const siginfo_t*>(raw_info);
  if (!watching.load() || !pthread_equal(pthread_self(), watched_thread.load())) {
    give_up(signal_number, "outside the dialog thread");
  }
  // A fault while the handler captured the frames: the frames found so far
  // stand, and the thread goes to its landing point all the same.
  if (capturing.exchange(false)) {
    recorded.stack.faulted = true;
    siglongjmp(landing, 1);
  }
  if (handling.exchange(true)) {
    give_up(signal_number, "while a diagnostic was being composed");
  }
  // Only recording here: whatever the fault interrupted may hold a lock
  // (the allocator's, the window's) that nothing in this handler may wait
  // for. The diagnostic is made once the thread has left the handler.
  const auto& context = *static_cast<const ucontext_t*>(raw_context);
  recorded_once = true;
  recorded_signal = signal_number;
  recorded.kind = kind_of(signal_number, *info, context);
  recorded.signal_name = name_of(signal_number);
  recorded.pc = fault_pc(context);
  recorded.stack_pointer = fault_sp(context);
  recorded.address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  copy_registers(context, recorded);
  WalkOptions from_the_fault;
  from_the_fault.limit = max_walk_frames;
  from_the_fault.start_address = recorded.pc;
  from_the_fault.start_stack_pointer = recorded.stack_pointer;
  capturing = true;
  capture_stack_unguarded(from_the_fault, recorded.stack);
  capturing = false;
  // Leaves signal context: the watched thread goes on at its landing point,
  // with the signal mask it had there.
  siglongjmp(landing, 1);
}

void record_stack_bounds() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* low = nullptr;
  std::size_t size = 0;
  std::size_t guard = 0;
  pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_getguardsize(&attributes, &guard);
  pthread_attr_destroy(&attributes);
  stack_low = reinterpret_cast<std::uintptr_t>(low);
  stack_guard = guard;
}

void install_alternate_stack() {
  const long page = ::sysconf(_SC_PAGESIZE);
  const std::size_t guard = page > 0 ? static_cast<std::size_t>(page) : 4096;
  // A guard page below the stack, so that an overflow of the handler itself
  // faults instead of running into other memory.
  void* memory = ::mmap(nullptr, alternate_stack_size + guard, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return;
  ::mprotect(memory, guard, PROT_NONE);
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(memory) + guard;
  stack.ss_size = alternate_stack_size;
  ::sigaltstack(&stack, nullptr);
}

// Whenever this file is part of a program, a fault outside a guarded body
// is recorded here, also before a thread is watched: a fault on an unwatched
// thread then ends the process with the short line.
[[maybe_unused]] const bool recorder_registered = (record_faults_with(on_fault), true);

}  // namespace

void run_watched(void (*routine)(), FaultSink sink) {
  installed_sink = sink;
  record_stack_bounds();
  install_alternate_stack();
  install_fault_handler();
  unblock_faults_on_this_thread();
  watched_thread = pthread_self();
  handling = false;
  recorded_once = false;
  watching = true;
  // The thread is watched while this call lasts: its landing point is here.
  // (A sink never returns; only a test's may leave by an exception.)
  struct Unwatch {
    ~Unwatch() {
      watching = false;
      handling = false;
      recorded_once = false;
    }
  } unwatch;
  if (sigsetjmp(landing, 1) != 0) {
    // Resumed by the handler: out of signal context, on this thread's own
    // stack again, with the frames of the fault recorded. The routine's
    // frames are gone: walks from here end at this routine's callees.
    end_walks_at_frame(__builtin_frame_address(0));
    if (FaultSink take = installed_sink.load()) take(recorded);
    give_up(recorded_signal, "while a diagnostic was being composed");
  }
  run_as_outermost_routine(routine);
}

void end_process_on_fault() {
  handling = true;
}

bool fault_being_handled() {
  return handling.load();
}

bool fault_recorded() {
  return recorded_once.load();
}

Segments segments() {
  Segments s;
  s.address_bits = static_cast<int>(sizeof(void*) * 8);
#if defined(__x86_64__)
  asm("mov %%cs, %0" : "=r"(s.code));
  asm("mov %%ss, %0" : "=r"(s.stack));
#endif
  return s;
}

}  // namespace platform
