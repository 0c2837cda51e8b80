/*
 * Starts the service from its command line and runs the event loop. Exit code 2 stands for
 * unusable options or configuration, 1 for a service that could not start.
 */
#include "LocalService.h"
#include "ServiceConfig.h"
#include "ServiceOptions.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the options are parsed, since the default data folder contains this name.
    QCoreApplication::setApplicationName(QStringLiteral("fenx-localservice"));

    QString problem;
    const auto options = localservice::ServiceOptions::parse(QCoreApplication::arguments(), &problem);
    if (!options) {
        std::fprintf(stderr, "fenx-localservice: %s\n", qPrintable(problem));
        return 2;
    }
    const localservice::ServiceConfig config = localservice::ServiceConfig::load(options->dataDir, &problem);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "fenx-localservice: %s\n", qPrintable(problem));
        return 2;
    }
    localservice::LocalService service(*options, config);
    if (service.start(&problem) == 0) {
        std::fprintf(stderr, "fenx-localservice: %s\n", qPrintable(problem));
        return 1;
    }
    // Tests wait for this line and read the port from it.
    std::printf("fenx-localservice listening on %s\n", qPrintable(service.origin()));
    // Output to a pipe is buffered, and exec() blocks, so without the flush a waiting reader would
    // not see the line.
    std::fflush(stdout);
    return app.exec();
}
