#pragma once
// Timing a benchmark's work in rounds: the fastest round is the figure, since other processes on
// the machine make single rounds noisy. The comparison benchmarks print the load the machine
// carried beside their figures.

#include <QElapsedTimer>

#include <cstdlib>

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

// The machine's load average over the last minute (0 when unknown).
inline double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : 0;
}
