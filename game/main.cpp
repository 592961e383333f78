#include "engine/Engine.h"

int main() {
    engine::Engine engine;
    engine.Step(1.0 / 60.0);
    return 0;
}
