// Korrel K-17 GT: suspension model (read by the physics core)
