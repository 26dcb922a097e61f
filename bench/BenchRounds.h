#pragma once
// Timing a benchmark's work in rounds: the fastest round is the figure, since other processes on
// the machine make single rounds noisy. The comparison benchmarks print the load the machine
// carried beside their figures.

#include <QElapsedTimer>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// The fastest of the rounds of the work, in seconds.
template <typename TWork>
double FastestRound(TWork work, int rounds = 3) {
  double best = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (round == 0 || seconds < best) best = seconds;
  }
  return best;
}

// The CPU time the process has used so far, all its threads together, in seconds.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The fastest round's time and the least CPU time (all threads together) a round used: the work
// the rounds cost, which a busy machine changes far less than their time.
struct TRoundFigures {
  double Seconds = 0;
  double CpuSeconds = 0;
};

template <typename TWork>
TRoundFigures FastestRoundAndCpu(TWork work, int rounds = 3) {
  TRoundFigures best;
  for (int round = 0; round < rounds; ++round) {
    const double cpuBefore = ProcessCpuSeconds();
    const double seconds = FastestRound(work, 1);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    if (round == 0 || seconds < best.Seconds) best.Seconds = seconds;
    if (round == 0 || cpu < best.CpuSeconds) best.CpuSeconds = cpu;
  }
  return best;
}

// The machine's load average over the last minute (0 when unknown).
inline double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// How long each core the process may use takes for the same fixed loop right now, one core after
// the other. On a virtual machine whose cores share the host's with other guests, some cores run
// the loop several times slower than others, and which ones changes from one second to the next.
// A comparison's threads run on several cores at once and a single read on one: where the cores
// are that uneven, the ratio of their times says which cores each got as much as what each did.
// The comparison benchmarks print this beside their ratios.
struct TCoreSpeeds {
  double FastestMs = 0, SlowestMs = 0;
  int Cores = 0;
  // The cores that took more than a third longer than the fastest.
  int SlowCores = 0;
};

inline TCoreSpeeds MeasureCoreSpeeds() {
  TCoreSpeeds speeds;
  cpu_set_t usable;
  CPU_ZERO(&usable);
  if (sched_getaffinity(0, sizeof(usable), &usable) != 0) return speeds;
  std::vector<double> times;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (!CPU_ISSET(core, &usable)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    if (sched_setaffinity(0, sizeof(one), &one) != 0) continue;
    sched_yield();
    const auto start = std::chrono::steady_clock::now();
    unsigned long sum = 0;
    for (unsigned long i = 0; i < 30000000UL; ++i) {
      sum += i;
      // Keeps the loop a loop: the compiler may neither fold nor vectorise it.
      asm volatile("" : "+r"(sum));
    }
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  sched_setaffinity(0, sizeof(usable), &usable);
  if (times.empty()) return speeds;
  speeds.Cores = int(times.size());
  speeds.FastestMs = *std::min_element(times.begin(), times.end());
  speeds.SlowestMs = *std::max_element(times.begin(), times.end());
  speeds.SlowCores =
      int(std::count_if(times.begin(), times.end(), [&](double t) { return t > speeds.FastestMs * 4 / 3; }));
  return speeds;
}

// "the same loop took 9 to 25 ms on the 8 usable cores, 3 of them over a third slower than the fastest"
inline std::string CoreSpeedsText(const TCoreSpeeds& speeds) {
  char text[200];
  std::snprintf(text, sizeof text,
                "a fixed loop took %.0f to %.0f ms on the %d usable cores, %d of them over a third slower "
                "than the fastest",
                speeds.FastestMs, speeds.SlowestMs, speeds.Cores, speeds.SlowCores);
  return text;
}
