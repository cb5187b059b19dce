/*
 * Hands over the arguments, also when argc is zero.
 */
#include "QVLauncher.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return qvlauncher::runLauncher(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
