#include "recio/fptraps.hpp"

#include <atomic>
#include <cfenv>
#include <csetjmp>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace recio {
namespace {

// Where a fault leaves the computation: set by leave_at_fault on its own thread.
sigjmp_buf fault_exit;
std::atomic<bool> armed{false};
pthread_t armed_thread;
volatile std::sig_atomic_t fault_code = 0;  // si_code of the fault

// The handler only notes the fault and leaves the faulting computation; the report and the
// closing of the units happen outside it, on the thread's ordinary stack.
void on_fault(int, siginfo_t* info, void*) {
  // Helper threads of the model run with their traps off; a fault elsewhere has no frame to
  // return to and ends the process as it stands.
  if (!armed.load() || !pthread_equal(pthread_self(), armed_thread)) _exit(1);
  fault_code = info->si_code;
  siglongjmp(fault_exit, 1);
}

RunError math_fault(int number) {
  const char* what = number == err::kMathDivideByZero ? "divide by zero"
                     : number == err::kMathOverflow   ? "overflow"
                                                      : "invalid";
  return RunError(number, Statement::Math, "", std::string("floating-point error: ") + what);
}

RunError math_error(int code) {
  switch (code) {
    case FPE_FLTDIV:
    case FPE_INTDIV: return math_fault(err::kMathDivideByZero);
    case FPE_FLTOVF:
    case FPE_INTOVF: return math_fault(err::kMathOverflow);
    default: return math_fault(err::kMathInvalid);
  }
}

}  // namespace

void enable_fp_traps() {
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

std::optional<RunError> leave_at_fault(const std::function<void()>& body) {
  // The jump comes back into this frame, which owns nothing. The frames it leaves (the stages
  // of the run) are not unwound: their objects (the model's tables, a statement half laid out)
  // are not destroyed, and need not be, since the process ends after the report. Nothing the
  // ending needs lives in them: the unit table and the units' buffers belong to the caller's
  // Io, and the record layer does no trapped arithmetic (its number conversions run under
  // TrapsHeld), so no fault comes half-way through a change to them.
  if (sigsetjmp(fault_exit, 1) != 0) {
    armed.store(false);
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    return math_error(fault_code);
  }
  armed_thread = pthread_self();
  armed.store(true);
  try {
    body();
  } catch (...) {
    armed.store(false);
    throw;
  }
  armed.store(false);
  return std::nullopt;
}

std::optional<RunError> take_raised_fault() {
  const int raised = fetestexcept(kTrappedFaults);
  feclearexcept(FE_ALL_EXCEPT);
  if (raised == 0) return std::nullopt;
  if (raised & FE_DIVBYZERO) return math_fault(err::kMathDivideByZero);
  if (raised & FE_OVERFLOW) return math_fault(err::kMathOverflow);
  return math_fault(err::kMathInvalid);
}

#if defined(__SSE2__)
// The program's arithmetic is all in SSE registers: masking there is enough and cheap.
TrapsHeld::TrapsHeld() noexcept : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x1F80u); }
TrapsHeld::~TrapsHeld() { _mm_setcsr(saved_ & ~0x3Fu); }
#else
TrapsHeld::TrapsHeld() noexcept : saved_(static_cast<unsigned>(fegetexcept())) { fedisableexcept(FE_ALL_EXCEPT); }
TrapsHeld::~TrapsHeld() {
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(static_cast<int>(saved_));
}
#endif

}  // namespace recio
