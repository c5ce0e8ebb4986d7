// A tiny loadable library for the dynamic-loading tests.
extern "C" {

__attribute__((visibility("default"))) int qvl_test_plugin_answer()
{
    return 42;
}

__attribute__((visibility("default"))) const char *qvl_test_plugin_name()
{
    return "qvl test plugin";
}

} // extern "C"
