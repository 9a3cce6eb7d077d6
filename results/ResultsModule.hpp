// The results folder's classes: result screens and dialogs.
#pragma once

void RegisterResultsModule();
