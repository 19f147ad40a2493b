// Mesa's software renderer draws on worker threads of its own unless LP_NUM_THREADS is 0. Every
// test program renders on its own thread only: results never depend on scheduling, and the
// sanitizers see no renderer threads. Set before main, while the program has one thread; a value
// given from outside is kept.
#include <cstdlib>

namespace
{
const int g_SingleThreadedRenderer = setenv("LP_NUM_THREADS", "0", 0);
}
