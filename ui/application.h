#pragma once

namespace numora {

// Builds the application object and the main window, and runs the event loop.
int runApplication(int argc, char** argv);

}  // namespace numora
