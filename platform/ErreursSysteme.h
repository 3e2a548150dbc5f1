// System errors said in French: the text shown after "… : " wherever a message names one.
#pragma once

#include <string>
#include <system_error>

// "permission refusée", "disque plein", "n'est pas un dossier"... for an errno value; a
// number the table does not know is "erreur du système n° N", never the system's English.
std::string TexteErreurSysteme(int numero);
// The same for an error code of the system or of the standard library's file routines.
std::string TexteErreurSysteme(const std::error_code& erreur);
