/*
 * Hands the command line to runApplication, whose result becomes the exit status.
 */
#include "ui/application.h"

int main(int argc, char** argv) {
    return numora::runApplication(argc, argv);
}
