/*
 * Hands the whole command line to runApplication, whose result becomes the exit status.
 */
#include "app/ApplicationMain.h"

int main(int argc, char* argv[])
{
    return vornik::app::runApplication(argc, argv);
}
