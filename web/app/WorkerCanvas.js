// Appended to the module (--post-js): in the worker there is no document to find the view's
// canvas in by its selector, so the OffscreenCanvas the page handed over (Module.canvas) is
// the one "#velkor-view" names.
if (Module['canvas']) specialHTMLTargets['#velkor-view'] = Module['canvas'];
