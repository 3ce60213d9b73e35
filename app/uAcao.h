#pragma once

#include <functional>

// How a screen runs the work of one event: a silent abort (TAbortoSilencioso) just
// ends it; a database failure is shown as "Erro: " + its message and any other
// failure with its text, after `antesDoErro` (a status label reset, ...). Nothing
// escapes into the event loop.
void ExecutarAcao(const std::function<void()>& passo, const std::function<void()>& antesDoErro = {});
