from dataclasses import dataclass


@dataclass
class Snapshot:
    """A decorated picture of some code."""

    code: str
    theme: str = "dracula"

    def lines(self):
        return self.code.count("\n") + 1


def fibonacci(n):
    a, b = 0, 1
    for _ in range(n):
        a, b = b, a + b
    return a


print(Snapshot("print(fibonacci(10))").lines(), fibonacci(10))
