#include "Corvane/app/CorvaneApp.h"

#include "commons/logging/AppLogger.h"
#include "platform/media/MediaLibraries.h"

int main(int argc, char** argv)
{
    corvane::routeMediaLibraryErrors(&wren::AppLogger::error);
    corvane::CorvaneApp application(argc, argv);
    return application.run();
}
