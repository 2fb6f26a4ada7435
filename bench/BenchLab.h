#pragma once

// Benchmarks broadcast, so they run only inside the network lab
// (tools/lab/zelmo-lab run).

// True when this process runs in the lab's pc namespace ($ZELMO_LAB_PC).
bool InsideLab();
