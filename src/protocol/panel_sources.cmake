# (panel builders, dispatcher and main decoders are added here by target_sources)
