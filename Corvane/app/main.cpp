/*
 * Constructs the application object and returns its run result as the exit code.
 */
#include "Corvane/app/CorvaneApp.h"

int main(int argc, char** argv)
{
    corvane::CorvaneApp application(argc, argv);
    return application.run();
}
