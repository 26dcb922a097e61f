#pragma once
// Timing a benchmark's work in rounds: the fastest round is the figure, since other processes on
// the machine make single rounds noisy. The comparison benchmarks print the load the machine
// carried beside their figures.

#include <QElapsedTimer>

#include <cstdlib>
#include <ctime>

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
