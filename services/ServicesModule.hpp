// The services folder's classes: ads, consent, promotion.
#pragma once

void RegisterServicesModule();
