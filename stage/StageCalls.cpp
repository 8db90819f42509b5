#include "stage/StageCalls.h"

std::vector<std::string> StageCalls::_calls;
