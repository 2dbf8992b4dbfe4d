// Reads no command line and shows nothing: the paths come in the environment.
#include "Purgex.h"

int main() { return purgex::PurgexMain(); }
