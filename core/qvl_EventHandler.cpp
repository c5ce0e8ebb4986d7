/*
 * Base event handler. Its destructor, stop() and init() do nothing here.
 */
#include <qvl/qvl_EventHandler.h>

qvl_EventHandler::~qvl_EventHandler() = default;

void qvl_EventHandler::stop() {}

void qvl_EventHandler::init() {}
