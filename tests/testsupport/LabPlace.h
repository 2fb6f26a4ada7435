#pragma once

#include <string>

// Where a test runs with respect to the network lab (tools/lab/zelmo-lab run).

// True when this process runs in the lab's pc namespace ($ZELMO_LAB_PC). A lab
// test that finds itself elsewhere must not open a socket.
bool InsideLab();

// The lab variable's value ($ZELMO_LAB_...); empty when it is not set.
std::string LabValue(const char* name);
