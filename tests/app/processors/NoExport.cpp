// A library that loads but exports no NewProcessor.
extern "C" __attribute__((visibility("default"))) int NotAProcessor() { return 0; }
