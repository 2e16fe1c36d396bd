// The torvane executable: reads the command line and runs the game.
#include "app/App.h"

int main(int argc, char** argv) { return app::runApp(argc, argv); }
