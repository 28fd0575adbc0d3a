# The two set-up commands: each installs what is missing, builds, then plays or tests.
.PHONY: run test asan
run:
	@scripts/run.sh
test:
	@scripts/test.sh dev
asan:
	@scripts/test.sh asan
