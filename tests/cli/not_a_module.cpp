// A shared library that loads but is no effect module: it exports neither entry point.
extern "C" int parquellNotAnEffect() { return 0; }
