#include "recio/fptraps.hpp"

#include <csignal>
#include <cfenv>
#include <unistd.h>

#include "recio/status.hpp"
#include "recio/units.hpp"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace recio {
namespace {

Io* trap_io = nullptr;

// A trapped fault ends the run at once: the report, then every unit closed as at any end.
// The fault comes from the model's own arithmetic, never from inside the record layer (which
// works under TrapsHeld), so the unit table is consistent when the handler runs.
void on_fault(int, siginfo_t* info, void*) {
  fedisableexcept(FE_ALL_EXCEPT);
  int number = err::kMathInvalid;
  const char* what = "invalid";
  switch (info->si_code) {
    case FPE_FLTDIV:
    case FPE_INTDIV: number = err::kMathDivideByZero; what = "divide by zero"; break;
    case FPE_FLTOVF:
    case FPE_INTOVF: number = err::kMathOverflow; what = "overflow"; break;
    default: break;
  }
  int status = 1;
  if (trap_io != nullptr) {
    status = trap_io->fail(RunError(number, Statement::Math, "", std::string("floating-point error: ") + what));
  }
  _exit(status);
}

}  // namespace

void enable_fp_traps(Io& io) {
  trap_io = &io;
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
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
